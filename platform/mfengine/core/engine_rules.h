// The capture-engine library's decisions, kept apart from Media Foundation so they build and
// test natively: which recording requests are refused (and with which state), how the pipeline
// moves on each engine event, and which source stream feeds the recording and the preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ostrel/shared_types.h"

namespace mfengine {

// The largest frame the system's H.264 encoder takes.
constexpr uint32_t kMaxEncodedWidth = 4096;
constexpr uint32_t kMaxEncodedHeight = 2304;
constexpr uint32_t kMinFrameRate = 10;

// The folder part of a path (up to its last '\\' or '/'); empty when it has none.
std::wstring FolderOf(const wchar_t* path);
// A target the library can write: a name ending in ".mp4" (any case) inside a folder.
bool IsRecordableFileName(const wchar_t* path);

struct RecordingRequest {
    const wchar_t* path;
    bool folderExists;  // the path's folder exists as a directory
    bool isWindows7;    // a system without the capture engine
    uint32_t width;
    uint32_t height;
    uint32_t frameRate;
};
// The state a start is refused with, checked in this order: the path, the system, the frame
// rate, the frame size (even, non-zero, within the encoder's limit). Nothing when it may start.
std::optional<CaptureEngineState> RefusalOf(const RecordingRequest& request);

// What the engine reports, as far as the pipeline cares.
enum class EngineEvent { Initialized, PreviewStarted, PreviewStopped, RecordStarted, RecordStopped, Error, Other };

enum class EnginePhase {
    Idle,             // no engine
    Initializing,     // waiting for the engine's initialisation
    StartingPreview,  // waiting for the preview
    StartingRecord,   // waiting for the recording
    Recording,
    Stopping,         // waiting for the recording to end
    Stopped,          // the file is complete
    Failed,           // the engine reported a failure; only a release follows
};

enum class EngineAction { None, StartPreview, StartRecord, StopRecord, ReleaseEngine };

struct EngineStep {
    EnginePhase next;
    EngineAction action;
    std::optional<CaptureEngineState> report;
};

// The step an event leads to. A failed event (or an error) fails the pipeline and reports
// CAPTUREENGINE_FAILED unless the stop was a quiet one (sleep or lock); events that do not fit
// the phase change nothing.
EngineStep OnEngineEvent(EnginePhase phase, EngineEvent event, bool succeeded, bool quiet);
// The step a stop request leads to: a started recording is stopped; anything earlier is
// released, since nothing was written.
EngineStep OnStopRequest(EnginePhase phase);

// The source stream to use: the requested index when the source has it, else the engine's
// preferred stream for that purpose.
uint32_t ChooseStream(int requested, uint32_t streamCount, uint32_t preferred);

}  // namespace mfengine
