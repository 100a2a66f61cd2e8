/*
 * Decides which formats and sizes can be recorded, what the raw recording message says, how a file
 * is named and how the window reacts to a state number. Format names are compared in lower case
 * through LowerAscii, except for the H264 check in FormatListEntries. The functions keep no state,
 * and the two tables are constant.
 */
#include "recording/recording_rules.h"

#include <cstdio>
#include <cwchar>

namespace recording {

// Order matters: IsRawExtension starts at index 1, so mp4 must stay first and every later entry
// counts as raw.
const char* const kVideoFormatTexts[8] = {"mp4", "yuy2", "uyvy", "mjpg", "y16", "by8", "y8", "y12"};

namespace {

// SupportedRawSizeCount cuts this list by position: the last two sizes need windows10 to be true.
// Entries must match the "%d * %d" text of IsResolutionSupported exactly, spaces included.
const char* const kRawSizes[] = {"640 * 480",   "672 * 380",   "1280 * 720", "1920 * 1080",
                                 "1600 * 1302", "640 * 482",   "1600 * 722", "1920 * 675",
                                 "1280 * 722",  "2880 * 2160", "3840 * 1350", "3840 * 2160"};

// "yyyymmdd-hhmmss." and the longest extension.
constexpr size_t kFileNameChars = 16 + 4;

}  // namespace

std::string LowerAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsRawExtension(const std::string& extension) {
    const std::string lower = LowerAscii(extension);
    for (int i = 1; i < 8; ++i)
        if (lower == kVideoFormatTexts[i]) return true;
    return false;
}

std::vector<std::string> FormatListEntries(bool rutile, const std::string& formatText) {
    if (rutile) return {formatText == "H264" ? "avi" : "mp4"};
    const std::string lower = LowerAscii(formatText);
    // The second entry is kept even when empty: YUY2 gives mp4 and yuy2, H264 gives mp4 and an
    // empty string.
    return {"mp4", IsRawExtension(lower) ? lower : std::string()};
}

int SupportedRawSizeCount(bool windows10) { return windows10 ? 12 : 10; }

bool IsResolutionSupported(int width, int height, bool windows10) {
    char text[51];
    std::snprintf(text, sizeof text, "%d * %d", width, height);
    const std::string size = text;
    for (int i = 0; i < SupportedRawSizeCount(windows10); ++i)
        if (size == kRawSizes[i]) return true;
    return false;
}

uint32_t RawBytesPerPixel(const std::string& formatText) {
    const std::string lower = LowerAscii(formatText);
    // Any other text, mjpg and unknown names included, counts as two bytes.
    return lower == "by8" || lower == "y8" ? 1 : 2;
}

uint32_t RawMegabytesPerSecond(uint32_t width, uint32_t height, uint32_t fps, uint32_t bytesPerPixel) {
    // 1920 x 1080 at 30 fps and 2 bytes is 124416000, cut to 124. The product is formed in 32 bits
    // and must stay below 2^32, or it wraps before the division.
    return width * height * fps * bytesPerPixel / 1000000u;
}

std::string RawDumpMessage(uint32_t width, uint32_t height, uint32_t fps, const std::string& formatText) {
    // The quotient is whole; it is shown with two decimals, so it goes to the format as a double.
    const double megabytes = RawMegabytesPerSecond(width, height, fps, RawBytesPerPixel(formatText));
    char text[521];
    std::snprintf(text, sizeof text,
                  "The Raw video to be recorded for %u * %u resolution %ufps will consume ~%0.2fMB of the disk "
                  "space for per second. Maximum recording can be done only for 30 seconds. Proceed with video "
                  "recording?",
                  width, height, fps, megabytes);
    return text;
}

std::wstring RecordingFileName(const std::wstring& folder, const LocalTime& t, const std::wstring& extension) {
    wchar_t name[kMaxPathChars];
    const int n = std::swprintf(name, kMaxPathChars, L"%ls\\%0d%02d%02d-%02d%02d%02d.%ls", folder.c_str(), t.year,
                                t.month, t.day, t.hour, t.minute, t.second, extension.c_str());
    // swprintf returns a negative number when the name does not fit, so a path too long comes back
    // empty rather than cut short.
    if (n < 0 || static_cast<size_t>(n) >= kMaxPathChars) return {};
    return name;
}

bool FolderHoldsRecordings(const std::wstring& folder) {
    // The 1 is the backslash, and the strict comparison leaves a place for the terminating null. A
    // folder that passes has room for a name with a four-digit year and an extension of up to four
    // characters.
    return !folder.empty() && folder.size() + 1 + kFileNameChars < kMaxPathChars;
}

StateReaction SourceReaderReaction(int state) {
    switch (state) {
        case 1: return {StateAction::ShowPreview};
        case 3: return {StateAction::RecordingStarted};
        case 4: return {StateAction::ResetMenus};
        case 5: return {StateAction::Released};
        case 7: return {StateAction::Failed};
        case 8: return {StateAction::ShowError, kIdsFrameRateTooLow};
        case 9: return {StateAction::ShowError, kIdsResolutionNotSupported};
        case 10: return {StateAction::ShowError, kIdsInvalidFilePath};
        default: return {};
    }
}

// Numbered apart from SourceReaderReaction, so a state must go to the function of its own source:
// 4 starts the recording here but resets the menus there. Unlisted states give the default
// reaction.
StateReaction CaptureEngineReaction(int state) {
    switch (state) {
        case 2: return {StateAction::ShowPreview};
        case 4: return {StateAction::RecordingStarted};
        case 6: return {StateAction::StoppedReenumerate};
        case 8: return {StateAction::Failed};
        case 9: return {StateAction::ShowError, kIdsFrameRateTooLow};
        case 10: return {StateAction::ShowError, kIdsResolutionNotSupported};
        case 11: return {StateAction::ShowError, kIdsNotSupportedWin7};
        case 12: return {StateAction::ShowError, kIdsInvalidFilePath};
        default: return {};
    }
}

}  // namespace recording
