// The capture settings dialogs' list rules: still formats grouped by name and sorted by width,
// the size texts, the video-pin choices of the two-stream camera, the still save formats, and the
// audio format and bit-rate choices. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// One still format: name (at most 5 characters), width and height.
struct StillEntry {
    wchar_t name[6];
    int32_t width;
    int32_t height;
};

// Sorts by width, largest first; entries of equal width keep their order.
void InsertionSort(StillEntry* entries, int count);
// Copies width, height and the name cut to 5 characters.
void StructCopy(StillEntry* destination, const StillEntry& source);

// The entries grouped by name in the fixed order MJPG, YUY2, Y8, BY8, Y16, BY10, UYVY, RGB24, Y12,
// H264, NV12, I420, each group sorted; other names are dropped.
std::vector<StillEntry> GroupStillFormats(const StillEntry* entries, int count);
// The names of grouped entries, each once.
std::vector<std::wstring> StillFormatNames(const std::vector<StillEntry>& grouped);
// The "WxH" texts of one name's entries, a text equal to the one before it left out.
std::vector<std::wstring> StillSizeTexts(const std::vector<StillEntry>& grouped, const std::wstring& name);

std::wstring SizeText(int width, int height);
// Digits before the first 'x' give the width, digits after it the height; other characters are
// skipped; no 'x' gives height 0.
void ParseSizeText(const std::wstring& text, int* width, int* height);

// The " Format : " entries of a camera type for a still name; reset: the combo is emptied first;
// stereoIndex: the remembered stereo entry, which "RGB24" forces to 1 (its only entry).
struct SaveFormats {
    bool offered = false;  // the combo and its label are enabled
    bool reset = false;
    std::vector<std::wstring> entries;
};
SaveFormats StillSaveFormats(int cameraType, const std::wstring& stillName, int* stereoIndex);

// The two-stream camera's source-reader formats.
struct StreamFormat {
    std::wstring name;
    uint32_t width, height, frameRate;
};
struct Choices {
    std::vector<std::wstring> entries;
    int selected = -1;
};
Choices VideoPinFormats(const std::vector<StreamFormat>& formats);
Choices VideoPinSizes(const std::vector<StreamFormat>& formats, const std::wstring& format);
Choices VideoPinFrameRates(const std::vector<StreamFormat>& formats, const std::wstring& size);
// mfgrab's format index of a format name; -1 for a name it has none for.
int SourceReaderFormatIndex(const std::wstring& name);

// An audio format entry ("2 Channel, 48 kHz"): false when the text says nothing.
bool AudioFormatFromText(const std::wstring& text, uint32_t* channels, uint32_t* sampleRate);
// The average bit rate of a combo index; 0 for an index without one.
uint32_t AudioBitrateForIndex(int index);

}  // namespace shell
