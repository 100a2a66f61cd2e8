/*
 * Makes the decisions of a capture pipeline as plain functions: the caller passes in the current
 * phase, stores the one it gets back and carries out the action that comes with it. A normal run
 * goes Initializing, StartingPreview, StartingRecord, Recording, Stopping, Stopped. No state is
 * kept here, so the same arguments give the same answer.
 */
#include "engine_rules.h"

#include <cwchar>

namespace mfengine {

namespace {

wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Only the text is lowered, so the suffix must be passed in lower case; ".MP4" as suffix would
// match nothing.
bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = std::wcslen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (LowerAscii(text[text.size() - n + i]) != suffix[i]) return false;
    }
    return true;
}

EngineStep Stay(EnginePhase phase) { return {phase, EngineAction::None, std::nullopt}; }

}  // namespace

std::wstring FolderOf(const wchar_t* path) {
    if (path == nullptr) return std::wstring();
    const std::wstring text = path;
    const size_t slash = text.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : text.substr(0, slash);
}

bool IsRecordableFileName(const wchar_t* path) {
    if (path == nullptr || path[0] == L'\0') return false;
    const std::wstring text = path;
    const size_t slash = text.find_last_of(L"\\/");
    // A separator at index 0 leaves an empty folder part, which is refused like having no folder.
    if (slash == std::wstring::npos || slash == 0) return false;
    const std::wstring name = text.substr(slash + 1);
    // More than four characters rules out a bare ".mp4"; "a.mp4" with its five passes.
    return name.size() > 4 && EndsWithNoCase(name, L".mp4");
}

std::optional<CaptureEngineState> RefusalOf(const RecordingRequest& request) {
    if (!IsRecordableFileName(request.path) || !request.folderExists) return CAPTUREENGINE_INVALID_FILE_PATH;
    if (request.isWindows7) return CAPTUREENGINE_WINDOWS7;
    if (request.frameRate < kMinFrameRate) return CAPTUREENGINE_FRAMERATE_TOO_LOW;
    const bool sizeFits = request.width > 0 && request.height > 0 && request.width % 2 == 0 &&
                          request.height % 2 == 0 && request.width <= kMaxEncodedWidth &&
                          request.height <= kMaxEncodedHeight;
    if (!sizeFits) return CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED;
    return std::nullopt;
}

EngineStep OnEngineEvent(EnginePhase phase, EngineEvent event, bool succeeded, bool quiet) {
    // Nothing is under way in these phases, so a late event must not revive the pipeline or report
    // a second failure.
    if (phase == EnginePhase::Idle || phase == EnginePhase::Failed || phase == EnginePhase::Stopped) return Stay(phase);
    if (event == EngineEvent::Error || (!succeeded && event != EngineEvent::Other)) {
        return {EnginePhase::Failed, EngineAction::None,
                quiet ? std::nullopt : std::optional<CaptureEngineState>(CAPTUREENGINE_FAILED)};
    }
    // The phase is checked along with the event, so a repeated or late one falls through to Stay
    // and cannot start a step twice.
    switch (event) {
        case EngineEvent::Initialized:
            if (phase == EnginePhase::Initializing) return {EnginePhase::StartingPreview, EngineAction::StartPreview, std::nullopt};
            break;
        case EngineEvent::PreviewStarted:
            if (phase == EnginePhase::StartingPreview) {
                return {EnginePhase::StartingRecord, EngineAction::StartRecord, CAPTUREENGINE_PREVIEW_STARTED};
            }
            break;
        case EngineEvent::RecordStarted:
            if (phase == EnginePhase::StartingRecord) return {EnginePhase::Recording, EngineAction::None, CAPTUREENGINE_RECORDING_STARTED};
            // A stop asked for while the start was on its way: end it now.
            if (phase == EnginePhase::Stopping) return {EnginePhase::Stopping, EngineAction::StopRecord, std::nullopt};
            break;
        case EngineEvent::RecordStopped:
            // Recording is accepted too: the engine may end the recording without having been
            // asked.
            if (phase == EnginePhase::Recording || phase == EnginePhase::Stopping) {
                return {EnginePhase::Stopped, EngineAction::None, CAPTUREENGINE_RECORDING_STOPPED};
            }
            break;
        default:
            break;
    }
    return Stay(phase);
}

EngineStep OnStopRequest(EnginePhase phase) {
    switch (phase) {
        case EnginePhase::Recording:
            return {EnginePhase::Stopping, EngineAction::StopRecord, std::nullopt};
        case EnginePhase::StartingRecord:
            // The engine is starting the recording: stop it once it reports the start.
            return {EnginePhase::Stopping, EngineAction::None, std::nullopt};
        case EnginePhase::Stopping:
        case EnginePhase::Idle:
            return Stay(phase);
        // Besides the early phases this covers Stopped and Failed, where just the engine is left
        // to let go.
        default:
            return {EnginePhase::Idle, EngineAction::ReleaseEngine, std::nullopt};
    }
}

uint32_t ChooseStream(int requested, uint32_t streamCount, uint32_t preferred) {
    // The sign is tested before the cast, since -1 would become a huge index. With two streams, 1
    // is used as asked, while 2 gives the preferred stream.
    return requested >= 0 && static_cast<uint32_t>(requested) < streamCount ? static_cast<uint32_t>(requested) : preferred;
}

}  // namespace mfengine
