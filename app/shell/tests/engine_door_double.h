// The engine door answered by the test: every action the shell's commands, timers and device and
// session handlers run is recorded with its argument and answered with what the test set (0 unless
// set); the engine's bindings and state the shell sets and reads go to the real engine, as they
// would in the program. The camera control dialogs' two calls are recorded with the actions.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "capture/engine_door.h"
#include "shell/engine.h"

namespace shell_test {

// The recorded actions, each named once.
#define SHELL_TEST_ENGINE_ACTIONS(X) \
    X(PreviewRunning) X(StopPreview) X(SuspendPreview) X(StartPreview) X(StartDShowPreview) \
    X(StopSourceReaderPreview) X(ResizeSourceReaderPreview) X(ResetCurrentFormat) X(SwitchToPreviewResolution) \
    X(ClearResolutionSwitched) X(ApplyVideoPinProperties) X(ShowBayerFilterPropPage) \
    X(ShowVideoCaptureFilterPropPage) X(ShowVidoRenderPage) X(ShowVideoCapturePinProp) X(FreezeFrame) X(GrabFrame) \
    X(GetStill) X(GetStillMFSourceReader) X(IsStillCaptureSupported) X(GetDeviceStateRhyolite) X(IsH264Subtype) \
    X(VideoFormat) X(CurrentWidth) X(CurrentHeight) X(DestroyFrameRequestThread) X(ApplyBayerPropPageValues) \
    X(ResizeChildWindowToCurRes) X(BuildGraphandStartForSX3AfterTimeInterval) X(GetCurrentMFTechnique) \
    X(InitializeSourceReaderPointer) X(RestoreSourceReaderResolution) X(GetVideoRecordingState) \
    X(SetVideoRecordingState) X(StopVideoCapture) X(CheckVideoSaveDirectory) X(SetRecordingTechnique) \
    X(ConfigureToStartVideoRecord) X(Configure_RutileForh264Recording) X(CreateRecordingPropertyDialog) \
    X(DestroyRecordPreviewDialog) X(SetIRWindowState) X(EnableDisableMenuItem) X(ShowRecordPreviewDialog) \
    X(SetSleepState) X(DestroyRecordAfterResuming) X(ReInitializeMediaFoundation) X(SetMFBridgeTechnique) \
    X(StopH264Recording) X(ResizeVideoRecordStateDialog) X(ShowRecordStatusDialogs) X(SetCoordinateToModifyState) \
    X(ResizePreview) X(ReportRecordingFailure) X(EnableFitToWindow) X(SetDeviceRemovedState) \
    X(UpdateLEDControlDovran) X(GeneralI2CDialog)

// The enumerators come from the same list that NameOf turns into strings, so a value doubles as
// the index of its name. Count stands after the last action and therefore equals the number of
// actions; it must stay last. A new action needs one entry in the list and an override that passes
// its enumerator to Record.
enum class EngineAction {
#define SHELL_TEST_ACTION_ENUM(name) name,
    SHELL_TEST_ENGINE_ACTIONS(SHELL_TEST_ACTION_ENUM)
#undef SHELL_TEST_ACTION_ENUM
    Count
};

// Turns an action into the spelling used in the list, which is what Steps returns and what a test
// compares against.
inline const char* NameOf(EngineAction action) {
#define SHELL_TEST_ACTION_NAME(name) #name,
    // The list is expanded a second time with the stringizing operator, in the same order as the
    // enum. The table is static, so the returned pointer stays valid after the call.
    static const char* const kNames[] = {SHELL_TEST_ENGINE_ACTIONS(SHELL_TEST_ACTION_NAME)};
#undef SHELL_TEST_ACTION_NAME
    const size_t index = static_cast<size_t>(action);
    // Count itself, or a value cast from outside the enum, gives "?" instead of reading past the
    // table. A negative value becomes a huge size_t and fails the same test.
    return index < static_cast<size_t>(EngineAction::Count) ? kNames[index] : "?";
}

// One object stands behind both interfaces, so engine actions and dialog calls land in a single
// list and their relative order can be checked. The overrides fall into two groups: those that go
// through Record touch no engine and return a prepared number, while those that go through Real do
// the real work and leave no trace in calls.
class RecordingEngineDoor final : public capture::EngineDoor, public shell::CameraDialogs {
public:
    // How often the action ran (with the argument, when one is given).
    int Count(EngineAction action, int argument = -1) const {
        // A negative argument means no filter. After SetSleepState(1) and SetSleepState(0),
        // Count(SetSleepState) is 2 and Count(SetSleepState, 1) is 1. Actions without a parameter
        // of their own are stored with 0, so filtering those by 0 gives the full count. A call
        // recorded with a negative argument can only be found by the unfiltered count or by
        // reading calls.
        int n = 0;
        for (const auto& call : calls)
            if (call.first == action && (argument < 0 || call.second == argument)) ++n;
        return n;
    }
    // The names of the actions that ran, in order, leaving out the state queries.
    std::vector<std::string> Steps() const {
        // Builds a fresh list of names and drops the arguments; a test that cares about an
        // argument uses Count or reads calls.
        std::vector<std::string> out;
        for (const auto& call : calls) {
            // The cases listed are queries the shell may repeat without changing anything, so a
            // test can compare the sequence of steps without depending on how often they were
            // asked. They still appear in calls and in Count.
            switch (call.first) {
                case EngineAction::PreviewRunning:
                case EngineAction::GetVideoRecordingState:
                case EngineAction::IsH264Subtype:
                case EngineAction::VideoFormat:
                case EngineAction::CurrentWidth:
                case EngineAction::CurrentHeight:
                case EngineAction::GetCurrentMFTechnique:
                    // Inside the switch, continue moves on to the next recorded call of the loop,
                    // so nothing is added for a query.
                    continue;
                // An action that isn't listed above shows up here by default. That includes
                // questions such as IsStillCaptureSupported and GetDeviceStateRhyolite, so
                // expected sequences must name them.
                default:
                    out.push_back(NameOf(call.first));
            }
        }
        return out;
    }
    // Action and argument of each recorded call, oldest first. Nothing in this class empties it; a
    // test that wants to look at one phase alone clears it beforehand.
    std::vector<std::pair<EngineAction, int>> calls;
    // The number returned for an action, to be set before the shell makes the call. An entry is
    // not used up: it answers each later call of that action until the test changes or erases it.
    std::map<EngineAction, int> answers;

    // The recorded actions.
    bool PreviewRunning() override { return Record(EngineAction::PreviewRunning) != 0; }
    int StopPreview() override { return Record(EngineAction::StopPreview); }
    // For the bool actions, any nonzero answer reads as true. Without an entry the shell sees
    // false, so a test that needs true sets, for example, 1.
    bool SuspendPreview() override { return Record(EngineAction::SuspendPreview) != 0; }
    int StartPreview() override { return Record(EngineAction::StartPreview); }
    int StartDShowPreview() override { return Record(EngineAction::StartDShowPreview); }
    int StopSourceReaderPreview() override { return Record(EngineAction::StopSourceReaderPreview); }
    int ResizeSourceReaderPreview() override { return Record(EngineAction::ResizeSourceReaderPreview); }
    // For the void actions Record's result is dropped, so an entry in answers has no effect on
    // them.
    void ResetCurrentFormat() override { Record(EngineAction::ResetCurrentFormat); }
    // The argument is kept, so Count(SwitchToPreviewResolution, 1) tells calls with 1 from calls
    // with 0.
    void SwitchToPreviewResolution(int afterStill) override {
        Record(EngineAction::SwitchToPreviewResolution, afterStill);
    }
    void ClearResolutionSwitched() override { Record(EngineAction::ClearResolutionSwitched); }
    void ApplyVideoPinProperties() override { Record(EngineAction::ApplyVideoPinProperties); }
    void ShowBayerFilterPropPage() override { Record(EngineAction::ShowBayerFilterPropPage); }
    void ShowVideoCaptureFilterPropPage() override { Record(EngineAction::ShowVideoCaptureFilterPropPage); }
    void ShowVidoRenderPage() override { Record(EngineAction::ShowVidoRenderPage); }
    void ShowVideoCapturePinProp() override { Record(EngineAction::ShowVideoCapturePinProp); }
    int FreezeFrame(int frozen) override { return Record(EngineAction::FreezeFrame, frozen); }
    int GrabFrame() override { return Record(EngineAction::GrabFrame); }
    void GetStill() override { Record(EngineAction::GetStill); }
    int GetStillMFSourceReader() override { return Record(EngineAction::GetStillMFSourceReader); }
    int IsStillCaptureSupported() override { return Record(EngineAction::IsStillCaptureSupported); }
    int GetDeviceStateRhyolite() override { return Record(EngineAction::GetDeviceStateRhyolite); }
    bool IsH264Subtype() override { return Record(EngineAction::IsH264Subtype) != 0; }
    int VideoFormat() override { return Record(EngineAction::VideoFormat); }
    // Width and height are independent entries. A test whose code path computes with the size has
    // to set both, for example 1920 and 1080, or the shell works with 0 by 0.
    int CurrentWidth() override { return Record(EngineAction::CurrentWidth); }
    int CurrentHeight() override { return Record(EngineAction::CurrentHeight); }
    void DestroyFrameRequestThread() override { Record(EngineAction::DestroyFrameRequestThread); }
    void ApplyBayerPropPageValues() override { Record(EngineAction::ApplyBayerPropPageValues); }
    bool ResizeChildWindowToCurRes() override { return Record(EngineAction::ResizeChildWindowToCurRes) != 0; }
    bool ResizePreview() override { return Record(EngineAction::ResizePreview) != 0; }
    int BuildGraphandStartForSX3AfterTimeInterval() override {
        return Record(EngineAction::BuildGraphandStartForSX3AfterTimeInterval);
    }
    int GetCurrentMFTechnique() override { return Record(EngineAction::GetCurrentMFTechnique); }
    // Neither the reader nor the window is stored or dereferenced, so a test can only see that the
    // call happened, not with what.
    bool InitializeSourceReaderPointer(SourceReaderClass*, HWND) override {
        return Record(EngineAction::InitializeSourceReaderPointer) != 0;
    }
    // The property block and the path are dropped as well; only the call and its prepared result
    // remain.
    int RestoreSourceReaderResolution(const SourceReaderTechnique::DeviceProperty*, const wchar_t*) override {
        return Record(EngineAction::RestoreSourceReaderResolution);
    }
    void SetMFBridgeTechnique(int technique) override { Record(EngineAction::SetMFBridgeTechnique, technique); }
    int GetVideoRecordingState() override { return Record(EngineAction::GetVideoRecordingState); }
    // Recording a new state does not change what GetVideoRecordingState answers. A test that plays
    // through a start and a stop must update answers[GetVideoRecordingState] itself between the
    // steps.
    void SetVideoRecordingState(int state) override { Record(EngineAction::SetVideoRecordingState, state); }
    void StopVideoCapture() override { Record(EngineAction::StopVideoCapture); }
    int CheckVideoSaveDirectory() override { return Record(EngineAction::CheckVideoSaveDirectory); }
    void SetRecordingTechnique(int technique) override { Record(EngineAction::SetRecordingTechnique, technique); }
    void ConfigureToStartVideoRecord() override { Record(EngineAction::ConfigureToStartVideoRecord); }
    int Configure_RutileForh264Recording() override { return Record(EngineAction::Configure_RutileForh264Recording); }
    void CreateRecordingPropertyDialog() override { Record(EngineAction::CreateRecordingPropertyDialog); }
    void DestroyRecordPreviewDialog() override { Record(EngineAction::DestroyRecordPreviewDialog); }
    // Only the state is recorded; the window handle is left out, since an entry has room for one
    // int.
    void SetIRWindowState(int state, HWND) override { Record(EngineAction::SetIRWindowState, state); }
    void EnableDisableMenuItem(int enable) override { Record(EngineAction::EnableDisableMenuItem, enable); }
    void ShowRecordPreviewDialog() override { Record(EngineAction::ShowRecordPreviewDialog); }
    void SetSleepState(int state) override { Record(EngineAction::SetSleepState, state); }
    void DestroyRecordAfterResuming() override { Record(EngineAction::DestroyRecordAfterResuming); }
    void ReInitializeMediaFoundation() override { Record(EngineAction::ReInitializeMediaFoundation); }
    void StopH264Recording() override { Record(EngineAction::StopH264Recording); }
    void ResizeVideoRecordStateDialog() override { Record(EngineAction::ResizeVideoRecordStateDialog); }
    void ShowRecordStatusDialogs(int sizeKind) override { Record(EngineAction::ShowRecordStatusDialogs, sizeKind); }
    void SetCoordinateToModifyState(int x, int y) override {
        // Both coordinates are packed into the single int, x in the low word and y in the high
        // word: (10, 20) is stored as 20 * 65536 + 10 = 1310730. Each keeps only its low 16 bits.
        // A negative y makes the packed value negative, which Count would take as no filter.
        Record(EngineAction::SetCoordinateToModifyState, static_cast<int>(MAKELONG(x, y)));
    }
    void ReportRecordingFailure(int technique) override { Record(EngineAction::ReportRecordingFailure, technique); }
    void EnableFitToWindow() override { Record(EngineAction::EnableFitToWindow); }
    void SetDeviceRemovedState(int state) override { Record(EngineAction::SetDeviceRemovedState, state); }
    void UpdateLEDControlDovran() override { Record(EngineAction::UpdateLEDControlDovran); }
    // Returns at once with the prepared number, widened to INT_PTR. No dialog is opened, so a test
    // does not wait for input.
    INT_PTR GeneralI2CDialog() override { return Record(EngineAction::GeneralI2CDialog); }

    // The real engine's.
    void SetSourceReader(SourceReaderClass* reader) override { Real().SetSourceReader(reader); }
    void SetHIDControlled(int bound) override { Real().SetHIDControlled(bound); }
    int EnumerateImageDevice() override { return Real().EnumerateImageDevice(); }
    int SelectedCamera() override { return Real().SelectedCamera(); }
    void SetH264Subtype(int on) override { Real().SetH264Subtype(on); }
    void SetCapturePinIndex(int index) override { Real().SetCapturePinIndex(index); }
    void SetIRRGBMode(BYTE mode) override { Real().SetIRRGBMode(mode); }
    void SetIRWindow(HWND window) override { Real().SetIRWindow(window); }
    void SetIRStatusBar(HWND statusBar) override { Real().SetIRStatusBar(statusBar); }
    void PlaceIRWindow() override { Real().PlaceIRWindow(); }
    // Goes to the real engine although StopPreview and StopSourceReaderPreview are only recorded.
    // A test that expects a stop must know which of these the shell uses.
    void StopAllPreviews() override { Real().StopAllPreviews(); }
    void FollowMainWindow(bool sourceReader) override { Real().FollowMainWindow(sourceReader); }
    void GetCameraControlProperty(CameraControlValue* value) override { Real().GetCameraControlProperty(value); }
    // The array reference fixes the buffer at 10 characters; the size is part of the signature, so
    // the override must repeat it exactly.
    void GetSubTypeString(wchar_t (&format)[10]) override { Real().GetSubTypeString(format); }
    void RebuildGraphWithCurrentFormat() override { Real().RebuildGraphWithCurrentFormat(); }
    bool IsClickInsideVideo() override { return Real().IsClickInsideVideo(); }
    void ScaleClickToImage() override { Real().ScaleClickToImage(); }
    void UpdateStatusBarInfo() override { Real().UpdateStatusBarInfo(); }
    void FreeColorCorrectionBuffers() override { Real().FreeColorCorrectionBuffers(); }
    void CloseGraph() override { Real().CloseGraph(); }
    void ForgetDevice() override { Real().ForgetDevice(); }
    void StopFrameRequests() override { Real().StopFrameRequests(); }
    HWND VideoWindow() override { return Real().VideoWindow(); }
    int InitDShow(IMoniker* moniker) override { return Real().InitDShow(moniker); }
    void GetCurrentResolution(int* width, int* height) override { Real().GetCurrentResolution(width, height); }
    void SetProgramWindows(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu) override {
        Real().SetProgramWindows(mainWindow, instance, statusBar, recordingMenu);
    }
    void CreateMediaFoundation() override { Real().CreateMediaFoundation(); }
    void InitializeMediaFoundation() override { Real().InitializeMediaFoundation(); }
    void DestroyMediaFoundation() override { Real().DestroyMediaFoundation(); }
    void SetSelectedDevicePath(const wchar_t* path) override { Real().SetSelectedDevicePath(path); }
    void GetHIDClassInformation() override { Real().GetHIDClassInformation(); }
    int InitializeSourceReaderPreview() override { return Real().InitializeSourceReaderPreview(); }
    int ChangeSourceReaderResolution(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                     const wchar_t* devicePath) override {
        return Real().ChangeSourceReaderResolution(width, height, frameRate, formatIndex, devicePath);
    }
    // Not the same source as PreviewRunning: this one reports the real engine, while
    // PreviewRunning returns the prepared answer. Setting answers[PreviewRunning] to 1 leaves this
    // result as it was.
    int IsPreviewRunning() override { return Real().IsPreviewRunning(); }
    void SetStorvikCallbacks() override { Real().SetStorvikCallbacks(); }
    int IsStorvikSelected() override { return Real().IsStorvikSelected(); }
    capture::StreamModeCallback RegisteredStreamModeCallback() override {
        return Real().RegisteredStreamModeCallback();
    }
    void SetVideoPath(const wchar_t* path) override { Real().SetVideoPath(path); }
    void SetDefaultIndexOfVideoExt() override { Real().SetDefaultIndexOfVideoExt(); }
    void SetStillPath(const wchar_t* folder) override { Real().SetStillPath(folder); }
    void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) override {
        Real().GetCurrentStillFormat(name, width, height);
    }
    std::vector<capture::StillOffer> GetStillProperties() override { return Real().GetStillProperties(); }
    void SetStillFormat(int width, int height, const wchar_t* name) override {
        Real().SetStillFormat(width, height, name);
    }
    void SetStillFormatFileExtension(const wchar_t* text) override { Real().SetStillFormatFileExtension(text); }
    void GetStillResolution(int* width, int* height) override { Real().GetStillResolution(width, height); }
    void StopAndTearDownGraph() override { Real().StopAndTearDownGraph(); }
    bool RebuildAndStartGraph() override { return Real().RebuildAndStartGraph(); }
    bool SourceReaderPreview() override { return Real().SourceReaderPreview(); }

private:
    // The common path of the recorded overrides. The call is stored first, so it counts whether or
    // not an answer was set.
    int Record(EngineAction action, int argument = 0) {
        calls.emplace_back(action, argument);
        // find is used rather than the index operator, so asking for a missing answer does not add
        // an entry to the map.
        const auto answer = answers.find(action);
        return answer == answers.end() ? 0 : answer->second;
    }
    // Fetched anew for each forwarded call; the double holds no pointer to the engine and does not
    // own it.
    static capture::EngineDoor& Real() { return capture::SystemEngineDoor(); }
};

// The shell's "open" and the restart, recorded.
class RecordingShellCalls final : public shell::ShellCalls {
public:
    bool Open(HWND, const wchar_t* file) override {
        // A null pointer is stored as an empty string, because constructing a wstring from null is
        // undefined.
        opened.emplace_back(file ? file : L"");
        // Nothing is opened, yet the shell is told it worked, so only its success path runs.
        return true;
    }
    bool StartProcess(const wchar_t* path) override {
        started.emplace_back(path ? path : L"");
        return true;
    }
    // Two separate lists: order is kept within each, but not between an open and a restart.
    std::vector<std::wstring> opened, started;
};

}  // namespace shell_test
