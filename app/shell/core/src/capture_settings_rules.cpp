/*
 * Turns lists of capture formats into the entries and selections of the settings dialogs, and
 * turns chosen texts back into numbers. Still formats go through GroupStillFormats first;
 * StillFormatNames and StillSizeTexts compare only neighbors and so depend on its grouping. The
 * video-pin functions accept records in any order, since AddOnce searches the whole list for
 * repeats. No state is kept between calls: results are returned or written through the caller's
 * pointers.
 */
#include "shell/capture_settings_rules.h"

#include <algorithm>
#include <cwchar>

#include "ostrel/camera_enum.h"
#include "shell/shell_rules.h"

namespace shell {

namespace {

// This order is the order of the groups in the result, and a name missing here is dropped. A name
// may have at most 5 characters to fit StillEntry.
const wchar_t* const kStillGroups[] = {L"MJPG", L"YUY2", L"Y8",    L"BY8",  L"Y16",  L"BY10",
                                       L"UYVY", L"RGB24", L"Y12", L"H264", L"NV12", L"I420"};

// Keeps the order of first appearance, so an entry's position stays valid while later ones are
// added.
template <typename T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

void InsertionSort(StillEntry* entries, int count) {
    for (int i = 1; i < count; ++i) {
        const StillEntry moving = entries[i];
        int j = i - 1;
        // The strict comparison stops at an equal width, which keeps ties in their order. Widths
        // 640, 1920, 1280 become 1920, 640, 1280 and then 1920, 1280, 640.
        while (j >= 0 && entries[j].width < moving.width) {
            entries[j + 1] = entries[j];
            --j;
        }
        entries[j + 1] = moving;
    }
}

void StructCopy(StillEntry* destination, const StillEntry& source) {
    destination->width = source.width;
    destination->height = source.height;
    CopyBounded(destination->name, 6, source.name);
}

std::vector<StillEntry> GroupStillFormats(const StillEntry* entries, int count) {
    std::vector<StillEntry> out;
    for (const wchar_t* group : kStillGroups) {
        std::vector<StillEntry> members;
        // Comparing 6 characters includes the terminator of even a 5-character name, so only whole
        // names match: "Y1" would not count as "Y16".
        for (int i = 0; i < count; ++i)
            if (wcsncmp(entries[i].name, group, 6) == 0) members.push_back(entries[i]);
        InsertionSort(members.data(), static_cast<int>(members.size()));
        for (const StillEntry& e : members) {
            StillEntry copy = {};
            StructCopy(&copy, e);
            out.push_back(copy);
        }
    }
    return out;
}

std::vector<std::wstring> StillFormatNames(const std::vector<StillEntry>& grouped) {
    std::vector<std::wstring> names;
    for (const StillEntry& e : grouped)
        if (names.empty() || names.back() != e.name) names.emplace_back(e.name);
    return names;
}

std::wstring SizeText(int width, int height) { return std::to_wstring(width) + L"x" + std::to_wstring(height); }

std::vector<std::wstring> StillSizeTexts(const std::vector<StillEntry>& grouped, const std::wstring& name) {
    std::vector<std::wstring> texts;
    for (const StillEntry& e : grouped) {
        if (name != e.name) continue;
        const std::wstring text = SizeText(e.width, e.height);
        // Sorting is by width alone, so equal sizes need not be neighbors: 640x480, 640x360,
        // 640x480 gives three texts.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    return texts;
}

void ParseSizeText(const std::wstring& text, int* width, int* height) {
    long long w = 0, h = 0;
    bool afterX = false;
    for (wchar_t c : text) {
        if (!afterX && c == L'x') {
            afterX = true;
            continue;
        }
        if (c < L'0' || c > L'9') continue;
        long long& value = afterX ? h : w;
        // Digits are ignored once the value reaches 100000000. The largest result is therefore
        // 999999999, which fits an int however long the text is.
        if (value < 100000000) value = value * 10 + (c - L'0');
    }
    *width = static_cast<int>(w);
    *height = afterX ? static_cast<int>(h) : 0;
}

// The result can be offered yet empty: CameraMirel with a name other than RGB24 or Y16 clears the
// combo and adds nothing. stereoIndex may be null.
SaveFormats StillSaveFormats(int type, const std::wstring& name, int* stereoIndex) {
    SaveFormats out;
    switch (type) {
    case CameraNephrite:
        out.offered = out.reset = true;
        out.entries = {L"IR data(8bit BMP)", L"RGB data(24bit BMP)", L"RGB-IR raw data"};
        break;
    case CameraMirel:
        out.offered = out.reset = true;
        if (name == L"RGB24") {
            if (stereoIndex) *stereoIndex = 1;
            out.entries = {L".raw format"};
        } else if (name == L"Y16") {
            out.entries = {L".bmp format", L".raw format"};
        }
        break;
    case CameraGarnet:
    case CameraSpinel:
        out.offered = true;
        out.entries = {L"BMP", L"RAW"};
        break;
    default:
        break;
    }
    return out;
}

Choices VideoPinFormats(const std::vector<StreamFormat>& formats) {
    Choices out;
    for (const StreamFormat& f : formats)
        if (f.name == L"H264" || f.name == L"MJPG" || f.name == L"YUY2") AddOnce(out.entries, f.name);
    if (!out.entries.empty() && !formats.empty()) {
        // The first record's format is preselected. If that one is not offered, nothing is: NV12
        // followed by MJPG gives the single entry MJPG and -1.
        const auto at = std::find(out.entries.begin(), out.entries.end(), formats.front().name);
        out.selected = at == out.entries.end() ? -1 : static_cast<int>(at - out.entries.begin());
    }
    return out;
}

Choices VideoPinSizes(const std::vector<StreamFormat>& formats, const std::wstring& format) {
    static const wchar_t* const kSizes[] = {L"3840x2160", L"1920x1080", L"640x480"};
    Choices out;
    for (const StreamFormat& f : formats) {
        if (f.name != format) continue;
        const std::wstring text = SizeText(static_cast<int>(f.width), static_cast<int>(f.height));
        for (const wchar_t* size : kSizes)
            if (text == size) AddOnce(out.entries, text);
    }
    // The selection ends on the last record's size that is offered.
    for (const StreamFormat& f : formats) {
        const std::wstring text = SizeText(static_cast<int>(f.width), static_cast<int>(f.height));
        const auto at = std::find(out.entries.begin(), out.entries.end(), text);
        // Records of the other formats count here too. With MJPG chosen, MJPG 1920x1080, MJPG
        // 640x480 and H264 1920x1080 end on entry 0.
        if (at != out.entries.end()) out.selected = static_cast<int>(at - out.entries.begin());
    }
    return out;
}

Choices VideoPinFrameRates(const std::vector<StreamFormat>& formats, const std::wstring& size) {
    Choices out;
    for (const StreamFormat& f : formats) {
        if (SizeText(static_cast<int>(f.width), static_cast<int>(f.height)) != size) continue;
        if (f.frameRate != 15 && f.frameRate != 30 && f.frameRate != 60) continue;
        const std::wstring rate = std::to_wstring(f.frameRate);
        AddOnce(out.entries, rate);
        // Each accepted record moves the selection, so the last one decides: rates 30, 60, 30 give
        // entries 30 and 60 with 30 selected. The format name is not compared.
        out.selected = static_cast<int>(std::find(out.entries.begin(), out.entries.end(), rate) - out.entries.begin());
    }
    return out;
}

int SourceReaderFormatIndex(const std::wstring& name) {
    // These numbers are unrelated to positions in VideoPinFormats' list, which follows the order
    // of the records.
    if (name == L"H264") return 2;
    if (name == L"MJPG") return 1;
    if (name == L"YUY2") return 3;
    return -1;
}

bool AudioFormatFromText(const std::wstring& text, uint32_t* channels, uint32_t* sampleRate) {
    // The channel count is the single leading digit. Character 12, counted from 0, is the second
    // digit of the rate: '4' in "44.1" gives 44100, while anything else, or a shorter text, gives
    // 48000.
    if (text.size() <= 1 || text[0] < L'0' || text[0] > L'9') return false;
    *channels = static_cast<uint32_t>(text[0] - L'0');
    *sampleRate = text.size() > 12 && text[12] == L'4' ? 44100 : 48000;
    return true;
}

uint32_t AudioBitrateForIndex(int index) {
    static const uint32_t kRates[] = {12000, 16000, 20000, 24000};
    return index >= 0 && index < 4 ? kRates[index] : 0;
}

}  // namespace shell
