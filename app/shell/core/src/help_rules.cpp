/*
 * Formats a file version, finds the string number of a camera type's manual, and joins the
 * manual's path. The number from ManualStringFor leads to the text that JoinManualPath expects as
 * manualText. Output goes to buffers of the caller, bounded by their capacity.
 */
#include "shell/help_rules.h"

#include <cwchar>
#include <string>

#include "ostrel/camera_enum.h"
#include "shell/shell_rules.h"

namespace shell {

void FormatFileVersion(uint32_t ms, uint32_t ls, wchar_t* out, size_t capacity) {
    const std::wstring text = std::to_wstring(ms >> 16) + L"." + std::to_wstring(ms & 0xFFFF) + L"." +
                              std::to_wstring(ls >> 16) + L"." + std::to_wstring(ls & 0xFFFF);
    CopyBounded(out, capacity, text.c_str());
}

int ManualStringFor(int type) {
    struct Row {
        int type;
        int string;
    };
    // Types that share a manual name the same string; types without a row have none (type 1,
    // the sensor-setting board, among them: there is nothing of it to open).
    static const Row kRows[] = {
        {CameraTopaz, 107},     {CameraAzuriteMH, 110}, {CameraAzuriteCH, 108}, {CameraBarite, 111},
        {CameraOlivine, 112},   {CameraPeridot, 113},   {CameraGalena, 114},    {CameraNephrite, 115},
        {CameraMirel, 116},     {CameraAgate, 117},     {CameraXenotime, 118},  {CameraZircon, 118},
        {CameraKyanite, 119},   {CameraLazurite, 119},  {CameraBeryl, 120},     {CameraJasper, 121},
        {CameraIolite, 122},    {CameraUnakite, 123},   {CameraDovran, 124},    {CameraSodalite, 125},
        {CameraTourmaline, 127},
    };
    // 0 is the answer for no match, so no row may use it as its string.
    for (const Row& row : kRows)
        if (row.type == type) return row.string;
    return 0;
}

bool JoinManualPath(const wchar_t* windowsDirectory, const wchar_t* manualText, wchar_t* out, size_t capacity) {
    if (!out || capacity == 0) return false;
    // Emptied before the other checks, so each later failure leaves an empty path.
    out[0] = L'\0';
    if (!windowsDirectory || !manualText) return false;
    const size_t total = wcslen(windowsDirectory) + wcslen(manualText);
    // Checked before copying, because CopyBounded would silently cut the path. A total of 259
    // characters needs a capacity of 260.
    if (total > kMaxManualPath || total + 1 > capacity) return false;
    CopyBounded(out, capacity, windowsDirectory);
    CopyBounded(out + wcslen(out), capacity - wcslen(out), manualText);
    return true;
}

}  // namespace shell
