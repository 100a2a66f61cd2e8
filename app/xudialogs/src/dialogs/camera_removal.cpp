#include "xudialogs/camera_removal.h"

int g_bJasperRemoved = 0;
int g_bOrpimentRemoved = 0;
