/*
 * Works on the text of device paths: which camera model a path names, and how many list entries a
 * device takes. GetVidPidFromDevicePath cuts out the two IDs and IdentifyCamera compares them
 * whole, whereas PathPassesModelTest searches the entire path for ID text. Both path functions
 * rewrite the caller's buffer, the first to lower case and the second to upper case, so it must be
 * writable.
 */
#include "devices/camera_types.h"

#include <cwchar>
#include <string_view>

namespace {

wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
wchar_t UpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The path as far as its NUL, never past the longest path a buffer holds.
std::wstring_view BoundedPath(const wchar_t* path) { return {path, wcsnlen(path, kMaxDevicePath)}; }

template <typename Convert>
std::wstring_view ConvertInPlace(wchar_t* path, Convert convert) {
    // Measured once before the loop; converting letters neither adds nor removes a NUL, so the
    // view still fits the changed text.
    const std::wstring_view view = BoundedPath(path);
    for (size_t i = 0; i < view.size(); ++i) path[i] = convert(path[i]);
    return view;
}

// The up to four characters after tag, cut to the field and always terminated.
void CopyIdAfter(std::wstring_view path, std::wstring_view tag, wchar_t* out) {
    if (out == nullptr) return;
    out[0] = L'\0';
    const size_t at = path.find(tag);
    if (at == std::wstring_view::npos) return;
    // A tag at the very end leaves an empty ID. The next characters are taken whatever they are:
    // "vid_2e&pid_c" gives "2e&p" and "c".
    const std::wstring_view id = path.substr(at + tag.size(), kIdChars - 1);
    id.copy(out, id.size());
    out[id.size()] = L'\0';
}

bool SameIdText(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
        if (UpperAscii(*a) != UpperAscii(*b)) return false;
    }
    // Equal only if both ended together: "c01" against "C017" compares NUL with '7' and fails.
    return *a == *b;
}

bool IsEmpty(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

// IdentifyCamera reports products in these table slots as CameraRutile.
constexpr int kFoldedRutileSlots[] = {26, 31};

// Which IDs each one-model test looks for, by slot of the two tables.
struct ModelIds {
    ostrel::devices::ModelTest test;
    int vendorSlot;
    int productSlots[3];
    // Bounds the search, because unused productSlots are zero and 0 is itself a valid table slot.
    int productCount;
};

using ostrel::devices::ModelTest;
constexpr ModelIds kModelIds[] = {
    {ModelTest::RutileSelected, 0, {CameraRutile, 26, 31}, 3},
    {ModelTest::RutileDevicePath, 0, {CameraRutile, 26}, 2},
    {ModelTest::Dovran, 1, {CameraDovran}, 1},
    {ModelTest::Hematite, 0, {CameraHematite}, 1},
    {ModelTest::Marcasite, 0, {CameraMarcasite}, 1},
    {ModelTest::Cinnabar, 0, {CameraCinnabar}, 1},
    {ModelTest::Rhyolite, 0, {CameraRhyolite}, 1},
    {ModelTest::Wulfenite, 0, {CameraWulfenite}, 1},
    {ModelTest::FrameStorage, 0, {CameraMagnetite}, 1},
    {ModelTest::MorvaneHdmi, 1, {CameraMorvane}, 1},
};

const ModelIds* IdsOf(ModelTest test) {
    for (const ModelIds& ids : kModelIds) {
        if (ids.test == test) return &ids;
    }
    return nullptr;
}

}  // namespace

void GetVidPidFromDevicePath(wchar_t* path, wchar_t* vid, wchar_t* pid) {
    if (vid != nullptr) vid[0] = L'\0';
    if (pid != nullptr) pid[0] = L'\0';
    if (path == nullptr) return;
    const std::wstring_view lower = ConvertInPlace(path, LowerAscii);
    CopyIdAfter(lower, L"vid_", vid);
    CopyIdAfter(lower, L"pid_", pid);
}

namespace ostrel::devices {

void LowerCaseDevicePath(wchar_t* path) {
    if (path != nullptr) ConvertInPlace(path, LowerAscii);
}

void UpperCaseDevicePath(wchar_t* path) {
    if (path != nullptr) ConvertInPlace(path, UpperAscii);
}

CameraEnum IdentifyCamera(const wchar_t* vid, const wchar_t* pid) {
    if (IsEmpty(vid) || IsEmpty(pid)) return CameraNone;
    bool vendorListed = false;
    // Vendor and product are checked separately, so any listed vendor goes with any listed
    // product.
    for (const wchar_t* slot : CameraVIDTable) vendorListed = vendorListed || SameIdText(vid, slot);
    if (!vendorListed) return CameraNone;
    for (int slot = 0; slot < ostrel::kCameraTypeCount; ++slot) {
        if (!SameIdText(pid, CameraPIDTable[slot])) continue;
        for (int folded : kFoldedRutileSlots) {
            if (slot == folded) return CameraRutile;
        }
        return static_cast<CameraEnum>(slot);
    }
    return CameraNone;
}

bool PathPassesModelTest(ModelTest test, wchar_t* path) {
    if (path == nullptr) return false;
    // The search is case-sensitive, hence the conversion first. The path stays upper case even
    // when the test fails.
    const std::wstring_view upper = ConvertInPlace(path, UpperAscii);
    const ModelIds* ids = IdsOf(test);
    if (ids == nullptr || upper.find(CameraVIDTable[ids->vendorSlot]) == std::wstring_view::npos) return false;
    for (int i = 0; i < ids->productCount; ++i) {
        // A match anywhere counts, so an ID's digits in the instance part pass even if the text
        // after "PID_" differs.
        if (upper.find(CameraPIDTable[ids->productSlots[i]]) != std::wstring_view::npos) return true;
    }
    return false;
}

int VideoEntriesFor(const wchar_t* path, const wchar_t* name) {
    if (IsEmpty(path) || IsEmpty(name)) return 0;
    // The comparison is exact: "Rhyolite_USB" gives 2 entries, "rhyolite_usb" gives 1.
    return std::wcscmp(name, kTwoStreamCameraName) == 0 ? 2 : 1;
}

int AudioEntriesFor(bool hasWaveInId, const wchar_t* name) { return hasWaveInId && !IsEmpty(name) ? 1 : 0; }

}  // namespace ostrel::devices
