/*
 * Connects the model dialogs to the shared dialog engine. Each generated procedure calls
 * RunModelDialog, which gets the model's spec from SpecOf and passes the message on to
 * RunExtensionUnitDialog. g_models, indexed by ModelDialog, holds the specs and their state for
 * the life of the process. dialog_procedures.inc is included under different macros to give the
 * camera type table, the procedures and the procedure-to-model table from one list.
 */
#include "xudialogs/model_dialogs.h"

#include <array>
#include <cwchar>

#include "xudialogs/engine.h"
#include "xudialogs/model_features.h"
#include "xudialogs/sensor_setting.h"
#include "xudialogs/barcode_garnet_dialogs.h"
#include "xudialogs/xuctl_dialogs.h"

namespace xudialogs {

namespace {

// What one model dialog keeps for the process: its spec, built on first use from the model's
// feature table plus the template's close button, and the state the engine keeps across openings.
struct ModelDialogRecord {
    bool built = false;
    // Stored here because spec keeps a bare pointer to it, as it does to rows and state, so a
    // record must not be moved once built.
    wchar_t readerName[64] = {};
    std::array<FeatureSpec, kMaxFeatures> rows{};
    ExtensionUnitDialogState state;
    DialogSpec spec{};
};

std::array<ModelDialogRecord, static_cast<size_t>(ModelDialog::Count)> g_models;

// The first call for a model fixes its spec; later calls return it and ignore their other
// arguments. The name is kept as a pointer, so it must live as long as the record, as the literals
// from the procedure macro do.
const DialogSpec& SpecOf(ModelDialog model, const wchar_t* name, int cameraType, int closeControl) {
    ModelDialogRecord& record = g_models[static_cast<size_t>(model)];
    if (record.built) return record.spec;
    const ModelFeatures features = FeaturesOf(model);
    int count = 0;
    for (int i = 0; i < features.count && count < kMaxFeatures; ++i) record.rows[count++] = features.features[i];
    bool hasClose = false;
    for (int i = 0; i < count; ++i) hasClose = hasClose || record.rows[i].pattern == Pattern::CloseButton;
    // The close row goes last, leaving the table's rows at their indexes: three rows without a
    // close button become four, the new one at index 3. A zero closeControl, an existing close row
    // or a full array adds nothing.
    if (closeControl && !hasClose && count < kMaxFeatures) {
        FeatureSpec close{};
        close.pattern = Pattern::CloseButton;
        close.controls[0] = closeControl;
        record.rows[count++] = close;
    }
    _snwprintf_s(record.readerName, _countof(record.readerName), _TRUNCATE, L"SetCurrentValue%s", name);
    record.spec.name = name;
    record.spec.readerName = record.readerName;
    record.spec.cameraType = cameraType;
    record.spec.features = record.rows.data();
    record.spec.featureCount = count;
    record.spec.statusLabel = features.statusLabel;
    record.spec.disabledAtStart = features.disabledAtStart;
    record.spec.disabledAtStartCount = features.disabledAtStartCount;
    record.spec.initSetsFocus = features.initSetsFocus;
    record.spec.colourStatus = features.colourStatus;
    record.spec.handlesClose = true;
    record.spec.state = &record.state;
    record.built = true;
    return record.spec;
}

INT_PTR RunModelDialog(ModelDialog model, const wchar_t* name, int cameraType, int closeControl, HWND dialog,
                       UINT message, WPARAM wParam, LPARAM lParam) {
    return RunExtensionUnitDialog(SpecOf(model, name, cameraType, closeControl), dialog, message, wParam, lParam);
}

const DialogProcedureEntry kEntries[] = {
#define OSTREL_DIALOG_FOR_TYPE(type, procedure, resource) {type, procedure, resource, L"" #procedure},
#include "dialog_procedures.inc"
};

}  // namespace

#define OSTREL_ENGINE_DIALOG(procedure, resource, model, type, close)                                  \
    INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {             \
        return RunModelDialog(ModelDialog::model, L"" #model, type, close, dialog, message, wParam, lParam); \
    }
#include "dialog_procedures.inc"

// Goes from camera type to procedure to model, as the type table does not name the model. A type
// whose procedure is not in the engine list changes nothing.
void SetRoiPosition(int cameraType, unsigned char x, unsigned char y) {
    const DialogProcedureEntry* entry = FindDialogProcedure(cameraType);
    if (!entry) return;
    struct EngineDialog {
        DLGPROC procedure;
        ModelDialog model;
    };
    static const EngineDialog kEngineDialogs[] = {
#define OSTREL_ENGINE_DIALOG(procedure, resource, model, type, close) {procedure, ModelDialog::model},
#include "dialog_procedures.inc"
    };
    for (const EngineDialog& dialog : kEngineDialogs) {
        if (dialog.procedure != entry->procedure) continue;
        ExtensionUnitDialogState& state = g_models[static_cast<size_t>(dialog.model)].state;
        state.roiX = x;
        state.roiY = y;
        return;
    }
}

// Assigns in place and leaves the specs built, so their state pointers stay valid.
void ResetModelDialogStates() {
    for (ModelDialogRecord& record : g_models) record.state = ExtensionUnitDialogState();
}

// The first entry wins if a type is listed twice; null means it has none.
const DialogProcedureEntry* FindDialogProcedure(int cameraType) {
    for (const DialogProcedureEntry& entry : kEntries)
        if (entry.cameraType == cameraType) return &entry;
    return nullptr;
}

}  // namespace xudialogs
