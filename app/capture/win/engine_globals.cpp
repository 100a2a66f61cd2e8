// The globals of engine_globals.h.
#include "capture/engine_globals.h"

// Keeps process-wide capture state in plain globals, split into two groups that are reset
// separately. The view values are written by small setters that store what they are given, and
// ResetShellViewState clears them; ResetEngineFlags restores the remaining flags, serial text and
// sizes. Neither reset touches the other's group.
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

namespace capture {

void SetIRDataWindow(int on) { g_bIRDataWindow = on; }
void SetFitToWindow(int on) { g_bFitToWindow = on; }
void SetClickPosition(double x, double y) {
    g_iXPos = x;
    g_iYPos = y;
}
void SetMagnetiteStreamMode(int mode) { g_eMagnetiteStreamMode = mode; }

void ResetShellViewState() {
    g_bIRDataWindow = 0;
    g_bFitToWindow = 0;
    SetClickPosition(0, 0);
    g_eMagnetiteStreamMode = 0;
}

void ResetEngineFlags() {
    g_bHighResolution = 0;
    g_bStillRequested = 0;
    g_bDovranYUY2 = 0;
    // Goes back to 1, its initial value, unlike the flags above.
    g_bIRWindowFillBlack = 1;
    g_szImagingSerial[0] = L'\0';
    g_dImageWidth = g_dImageHeight = 0;
    g_dShownWidth = g_dShownHeight = 0;
    g_dBarWidth = g_dBarHeight = 0;
}

}  // namespace capture
