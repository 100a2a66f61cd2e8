// Globals the capture engine defines and owns. The first group is the shell's menu and click
// state: the engine reads it, the shell sets it through the setters below. The rest is the
// engine's own state that the shell and the dialogs read. All are plain values shared on the UI
// thread, except the still request, which the grabber callbacks clear on the streaming thread.
#pragma once

#include <cstdint>

// Written by the shell, read by the engine.
extern int g_bIRDataWindow;  // Options "IR data Window" is on
extern int g_bFitToWindow;   // Options "Fit To Window" is on
extern double g_iXPos;       // last click on the preview: client pixels, then image units
extern double g_iYPos;
extern int g_eMagnetiteStreamMode;  // the frame-storage camera's stream mode (1, 2, 3)

// The engine's own.
extern int g_bHighResolution;           // capture-pin page chose >= 3,000,000 pixels (Hematite)
extern volatile long g_bStillRequested;  // a grab or still request is pending
extern int g_bDovranYUY2;               // the Dovran camera's still subtype is YUY2
extern int g_bIRWindowFillBlack;        // the IR data window paints its client area black (else white)
extern wchar_t g_szImagingSerial[260];  // serial text of the selected camera ("00" without one)
// The click mapping's picture geometry, from the last click.
extern double g_dImageWidth;
extern double g_dImageHeight;
extern double g_dShownWidth;
extern double g_dShownHeight;
extern double g_dBarWidth;
extern double g_dBarHeight;

namespace capture {

// The shell's menu and click state.
void SetIRDataWindow(int on);
void SetFitToWindow(int on);
void SetClickPosition(double x, double y);
void SetMagnetiteStreamMode(int mode);
// Each group back to its values at load (the tests, between cases).
void ResetShellViewState();
void ResetEngineFlags();

}  // namespace capture
