// The dialog procedure of every camera model, from one generated table (dialog_procedures.inc,
// made from the dialog data files): each model's procedure runs the dialog engine on the model's
// feature table (model_features.h), except the few written by hand (SensorSettingProc).
#pragma once

#include <windows.h>

namespace xudialogs {

#define OSTREL_ENGINE_DIALOG(procedure, resource, model, type, close) \
    INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#include "dialog_procedures.inc"

enum class ModelDialog {
#define OSTREL_ENGINE_DIALOG(procedure, resource, model, type, close) model,
#include "dialog_procedures.inc"
    Count
};

// The procedure and dialog resource that open for one camera type.
struct DialogProcedureEntry {
    int cameraType;
    DLGPROC procedure;
    int resource;
    const wchar_t* procedureName;
};

// The entry of a camera type; null for a type without a dialog (37, -1, types out of range).
const DialogProcedureEntry* FindDialogProcedure(int cameraType);

// The ROI position the camera reported when it was selected: what the camera type's dialog sends
// with a manual ROI until a preview click (for the dialogs that take one) replaces it. Nothing for
// a type without a model dialog.
void SetRoiPosition(int cameraType, unsigned char x, unsigned char y);

// Forgets what every model dialog kept (stored indexes, values, flags), as at process start. Tests
// use it so each case starts from the same state.
void ResetModelDialogStates();

}  // namespace xudialogs
