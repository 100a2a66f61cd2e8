// Decisions of the video recording control that need no window: the format list of the settings
// dialog, raw formats and the sizes they may be recorded at, the raw alert's text, the recording
// file's name, and what each state of the two recording libraries makes the program do.
// Texts are ASCII; the Windows side widens them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recording {

// The format texts: index 0 the container, 1 to 7 the raw formats.
extern const char* const kVideoFormatTexts[8];

// Lower-cased ASCII.
std::string LowerAscii(const std::string& text);

// True when the (lower-cased) extension is one of the raw format texts.
bool IsRawExtension(const std::string& extension);

// The entries of the settings dialog's format list for the running capture format: the Rutile
// camera gets "avi" while it streams exactly "H264", else "mp4", and nothing more; every other
// camera gets "mp4" and, when the lower-cased format is a raw format, that raw text (else the
// second entry is empty).
std::vector<std::string> FormatListEntries(bool rutile, const std::string& formatText);

// Raw recordings are allowed at these sizes only; the last two need Windows 10 or 11.
int SupportedRawSizeCount(bool windows10);
bool IsResolutionSupported(int width, int height, bool windows10);

// Bytes per pixel of a raw recording: 1 for "by8" and "y8" (any case), else 2.
uint32_t RawBytesPerPixel(const std::string& formatText);
// Megabytes per second, a whole quotient of unsigned 32-bit arithmetic.
uint32_t RawMegabytesPerSecond(uint32_t width, uint32_t height, uint32_t fps, uint32_t bytesPerPixel);
// The raw alert's question ("... will consume ~124.00MB ...").
std::string RawDumpMessage(uint32_t width, uint32_t height, uint32_t fps, const std::string& formatText);

// Local date and time of a recording's start.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
constexpr size_t kMaxPathChars = 260;  // including the terminator
// "<folder>\YYYYMMDD-hhmmss.<ext>"; empty when it would not fit kMaxPathChars.
std::wstring RecordingFileName(const std::wstring& folder, const LocalTime& time, const std::wstring& extension);
// A folder whose recordings' names fit kMaxPathChars with any of the extensions.
bool FolderHoldsRecordings(const std::wstring& folder);

// What a library's state callback makes the program do.
enum class StateAction {
    Ignore,
    ShowPreview,        // the recording preview dialog shown
    RecordingStarted,   // overlays, elapsed clock, status-bar timer
    ResetMenus,         // capture stopped
    Released,           // overlays closed, duration shown
    StoppedReenumerate, // overlays closed, recording off, preview rebuilt, menus reset
    Failed,             // the failure box, a stop posted, menus reset
    ShowError,          // a string of the table in an error box, recording ended
};
struct StateReaction {
    StateAction action = StateAction::Ignore;
    int stringId = 0;  // for ShowError
};
constexpr int kIdsInvalidFilePath = 126;
constexpr int kIdsNotSupportedWin7 = 128;
constexpr int kIdsRecordingFailed = 185;
constexpr int kIdsResolutionNotSupported = 186;
constexpr int kIdsFrameRateTooLow = 187;
constexpr int kIdsPathAccessDenied = 188;

// mfgrab's states (1 preview started, 3 capture started, 4 capture stopped, 5 released,
// 7 failed, 8 frame rate too low, 9 resolution not supported, 10 invalid file).
StateReaction SourceReaderReaction(int state);
// mfengine's states (2 preview started, 4 recording started, 6 stopped, 8 failed, 9 frame rate
// below 10, 10 resolution not supported, 11 Windows 7, 12 invalid file path).
StateReaction CaptureEngineReaction(int state);

}  // namespace recording
