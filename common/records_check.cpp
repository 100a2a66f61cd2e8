// Compiles the shared records into every build so their size assertions are checked for each
// architecture, the 32-bit product included.
#include "ostrel/shared_types.h"
#ifdef _WIN32
#include "ostrel/shared_types_win.h"
#endif
