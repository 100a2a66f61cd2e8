// The globals of engine_globals.h.
#include "capture/engine_globals.h"

int g_bIRDataWindow = 0;
int g_bFitToWindow = 0;
double g_iXPos = 0;
double g_iYPos = 0;
int g_eMagnetiteStreamMode = 0;

int g_bHighResolution = 0;
volatile long g_bStillRequested = 0;
int g_bDovranYUY2 = 0;
int g_bIRWindowFillBlack = 1;
wchar_t g_szImagingSerial[260] = {};
double g_dImageWidth = 0;
double g_dImageHeight = 0;
double g_dShownWidth = 0;
double g_dShownHeight = 0;
double g_dBarWidth = 0;
double g_dBarHeight = 0;
