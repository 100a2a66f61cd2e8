// The Bayer settings: the Apply callbacks the libraries' pages call, the re-apply at each graph
// build, and the page objects the engine holds while a graph exists.
#include "bayer_pages.h"

#include <ocidl.h>

#include <memory>
#include <optional>

#include "capture/colour_correction.h"
#include "capture/engine_hooks.h"
#include "capture/dshow_manager.h"
#include "engine_internal.h"
#include "devices/devices.h"
#include "ostrel/camera_enum.h"
#include "ostrel_sdk/missing_declarations.h"

namespace capture {

namespace {

// Shared by the Apply callbacks, the graph-build code and the still path, and reached through
// State(). The page objects follow the graph's lifetime, while the applied values outlast it until
// FreeColorCorrectionBuffers.
struct BayerState {
    BayerPageValues values8;
    BayerPageValues values10;
    std::optional<StillColourCorrection> still;  // the still matrices (constructor to shut-down)
    std::unique_ptr<ostrel::bayer::BayerLibraryObject> page8;
    std::unique_ptr<ostrel::bayer::BayerLibraryObject> page10;
    BayerNotifyCallback receiver = nullptr;  // the recording module's, once it registered
    // Stays null until RegisterBayerPropPageNotify copies receiver here, so registering a receiver
    // does not by itself start notifications.
    BayerNotifyCallback notify = nullptr;    // g_pfnBayerNotify
};

// A function-local static is built on the first call, so the state is ready whatever the order in
// which other globals are initialised.
BayerState& State() {
    static BayerState state;
    return state;
}

PropertyPageState g_propertyPage;

// Does nothing while no callback is set. Callers store the values before calling, so a skipped
// notification loses no settings.
void Notify(int camera, const BayerPageValues& values) {
    if (State().notify) State().notify(camera, values.Values());
}

}  // namespace

BayerPageValues& Bayer8Values() { return State().values8; }
BayerPageValues& Bayer10Values() { return State().values10; }

// Creates the matrices on demand, so a call after FreeColorCorrectionBuffers gets a fresh object
// instead of reading an empty optional. Do not hold the reference across that reset.
StillColourCorrection& StillCorrection() {
    if (!State().still) State().still.emplace();
    return *State().still;
}

// Unlike StillCorrection(), this replaces an object that already exists, discarding its matrices.
void AllocateColourCorrection() { State().still.emplace(); }

void SetBayerNotifyReceiver(BayerNotifyCallback receiver) { State().receiver = receiver; }

// Each reset takes the new object first and then destroys the one left from an earlier graph. The
// libraries get separate callbacks because their Apply arguments come in different orders.
void ObtainBayerPropertyPages() {
    HRESULT hr = S_OK;
    State().page10.reset(Mosaic10GetClassObject(&hr));
    Mosaic10RegisterBayerPropertyPageCB(NotifyBayer10BitPropPageCB);
    State().page8.reset(Mosaic8GetClassObject(&hr));
    Mosaic8RegisterBayerPropertyPageCB(NotifyBayer8BitPropPageCB);
}

// Only the page objects go. The applied values stay, so ApplyBayerPropPageValues can send them
// again when the next graph is built.
void DeleteBayerPropertyPages() {
    State().page8.reset();
    State().page10.reset();
}

PropertyPageState& OpenPropertyPage() { return g_propertyPage; }

void ClosePropertyPageState() {
    // Makes a repeated call harmless: the page list is freed once for each time the frame was
    // marked open.
    if (!g_propertyPage.open) return;
    CoTaskMemFree(g_propertyPage.pages.pElems);
    g_propertyPage.pages = CAUUID{};
    g_propertyPage.specify = nullptr;
    g_propertyPage.open = false;
}

}  // namespace capture

using namespace capture;

void InitColorCorrection(float* matrix, int enable) {
    if (!enable) LOG(L"Color Correction Matrix Empty. Initializing to Unit Matrix\n");
    StillCorrection().Init(matrix, enable);
    if (!enable) SetLastError(0);
}

// Returns 0 only when there is no buffer, with the reason left in the thread's last error; each
// other result counts as success.
int ApplyColorCorrection(BYTE* buffer, int width, int height) {
    if (CorrectColours(buffer, width, height, StillCorrection().Fixed()) == CorrectionResult::NoBuffer) {
        SetLastError(ERROR_COMPRESSION_DISABLED);
        return 0;
    }
    return 1;
}

int IsStillColorCorrectionOn() { return StillCorrection().Enabled() ? 1 : 0; }

// Reads the global selection, whereas ApplyBayerPropPageValues reads the manager's own
// m_eSelectedCamera. Both name the same two cameras, so a change to one list needs the other.
int IsBayerCameraSelected() { return g_eSelectedCamera == CameraAzuriteCH || g_eSelectedCamera == CameraNephrite ? 1 : 0; }

void NotifyBayer8BitPropPageCB(int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable,
                               int32_t colorCorrectionEnable, int32_t pixelOrder, int32_t interpolationMethod,
                               int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel, float* matrix) {
    Bayer8Values().Apply8(gammaEnable, contrastEnable, blackLevelEnable, colorCorrectionEnable, pixelOrder,
                          interpolationMethod, gammaLevel, contrastLevel, blackLevel, matrix);
    // Sends the stored values, so Apply8 has to run first. This page leaves the still matrix
    // alone; only the 10-bit one updates it.
    Notify(CameraAzuriteCH, Bayer8Values());
}

// Colour correction comes first here but fourth in the 8-bit callback. All these arguments are
// 32-bit integers, so the compiler would not notice a mix-up. The two unnamed arguments are not
// used.
void NotifyBayer10BitPropPageCB(int32_t colorCorrectionEnable, int32_t gammaEnable, int32_t contrastEnable,
                                int32_t blackLevelEnable, int32_t, int32_t, int32_t gammaLevel, int32_t contrastLevel,
                                int32_t blackLevel, float* matrix) {
    Bayer10Values().Apply10(colorCorrectionEnable, gammaEnable, contrastEnable, blackLevelEnable, gammaLevel,
                            contrastLevel, blackLevel, matrix);
    // Takes the matrix from the values just stored, so it must follow Apply10. The cast is needed
    // because InitColorCorrection takes a non-const pointer.
    InitColorCorrection(const_cast<float*>(Bayer10Values().Matrix().data()), colorCorrectionEnable);
    Notify(CameraNephrite, Bayer10Values());
}

void DShowManager::ApplyBayerPropPageValues() {
    // Nothing reaches a library before its page applied once: until then the stored values are
    // zero with no matrix, which the library would take as its defaults.
    if (m_eSelectedCamera == CameraAzuriteCH && Bayer8Values().Applied()) {
        Mosaic8SetModifiedBayer8BitPropPageValue(Bayer8Values().Values());
        Notify(CameraAzuriteCH, Bayer8Values());
    } else if (m_eSelectedCamera == CameraNephrite && Bayer10Values().Applied()) {
        Mosaic10SetModifiedBayer10BitPropPageValue(Bayer10Values().Values());
        Notify(CameraNephrite, Bayer10Values());
    }
}

// Copies the receiver as it is now: one set later takes effect only after another call, and a null
// one turns notifications off. The argument is ignored.
void DShowManager::RegisterBayerPropPageNotify(int) { State().notify = State().receiver; }

// Clears the still matrices and what both pages applied, so no earlier settings are carried into
// later use.
void DShowManager::FreeColorCorrectionBuffers() {
    State().still.reset();
    Bayer8Values() = BayerPageValues{};
    Bayer10Values() = BayerPageValues{};
}
