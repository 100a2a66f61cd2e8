/*
 * Describes a virtual camera posing as one of the product-ID table's types, and registers the DLLs
 * found beside the program. RunCameraSpec gives the base description; RunCameraSpecFor replaces
 * its product ID and its formats, which come from the caller's text, the type's row in a table, or
 * a default, all read by ParseFormatList. Registration is a separate path: RegisterRunServers
 * walks a list of names, finds each with BesideProgram and hands it to RegisterServer. The two
 * paths share only constant tables.
 */
#include "ostrel_testing/run_camera.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <cwchar>

#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"

namespace ostrel::testing {

namespace {

// Registered in this order, which also decides whose failure RegisterRunServers reports when
// several fail.
const wchar_t* const kRunServers[] = {
    L"mosaic8ds.dll", L"mosaic10ds.dll", L"mosaic8mf.dll", L"mosaic10mf.dll", L"irsplitds.dll", L"avgrabds.dll",
    L"weaveds.dll",   L"dualds.dll",     L"irviewds.dll",  L"rgbviewds.dll",  L"mono8ds.dll",   L"mono16ds.dll",
    L"camgrabds.dll", L"standins.dll",
};

// Keeps the low 16 bits; text without a leading hex number gives 0.
uint16_t HexId(const wchar_t* text) { return static_cast<uint16_t>(wcstoul(text, nullptr, 16)); }

// What each family streams when no format list is given: the format its graph is built for.
struct FamilyFormats {
    int cameraType;
    const wchar_t* formats;
};
const FamilyFormats kFamilyFormats[] = {
    {CameraAzuriteCH, L"BY8 1280x720 30"},
    {CameraNephrite, L"Y16 1280x720 30"},
    {CameraMirel, L"Y16 1280x720 30"},
    {CameraDovran, L"YUY2 1280x720 30;UYVY 1280x720 30"},
    // The Rutile graph previews UYVY, MJPG and H.264; it connects nothing for YUY2.
    {CameraRutile, L"UYVY 1280x720 30"},
    {CameraRhodonite, L"Y8 1280x720 30"},
    {CameraDolomite, L"Y16 1280x720 30"},
    {CameraFluorite, L"Y8 1280x720 30"},
};
// For types without a row in kFamilyFormats; the same two formats as in RunCameraSpec.
const wchar_t kDefaultFormats[] = L"YUY2 640x480 30;YUY2 1280x720 30";

// "FOURCC WxH FPS;..." into formats; false (with the item named) on an item it cannot read.
bool ParseFormatList(const std::wstring& text, std::vector<VirtualCameraFormat>* formats, std::wstring* error) {
    // Names are compared exactly, so "yuy2" is refused.
    static const char* const kKnown[] = {"YUY2", "UYVY", "MJPG", "Y8", "BY8", "Y16", "Y12", "RGB24", "NV12", "I420", "H264", "RGBIR"};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring item = text.substr(start, end - start);
        // Steps over the semicolon; after the last item this passes the text's end and stops the
        // loop.
        start = end + 1;
        // Blank items are skipped, so a trailing semicolon does no harm.
        if (item.find_first_not_of(L' ') == std::wstring::npos) continue;
        wchar_t name[16] = {};
        int width = 0, height = 0, fps = 0;
        bool known = false;
        if (swscanf(item.c_str(), L"%15ls %dx%d %d", name, &width, &height, &fps) == 4 && width > 0 && height > 0 &&
            fps > 0) {
            char narrow[16] = {};
            for (int i = 0; i < 15 && name[i]; ++i) narrow[i] = static_cast<char>(name[i]);
            for (const char* k : kKnown) known = known || strcmp(k, narrow) == 0;
            if (known) formats->push_back({narrow, width, height, fps});
        }
        // Formats read before the bad item stay in the output list, so callers must heed the false
        // result.
        if (!known) {
            *error = L"cannot read the format \"" + item + L"\" (FOURCC WIDTHxHEIGHT FPS)";
            return false;
        }
    }
    if (formats->empty()) *error = L"the format list is empty";
    return !formats->empty();
}

HRESULT RegisterServer(const std::wstring& path) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    // A DLL without the entry point counts as a failure, not as nothing to do.
    return entry ? entry() : E_NOINTERFACE;
}

}  // namespace

VirtualCameraSpec RunCameraSpec() {
    VirtualCameraSpec spec;
    spec.friendlyName = L"Ostrel Virtual Camera";
    spec.vid = HexId(kMakerVendorId);
    spec.pid = HexId(kCameraPidTable[CameraBarcode]);
    spec.formats = {{"YUY2", 640, 480, 30}, {"YUY2", 1280, 720, 30}};
    return spec;
}

bool RunCameraSpecFor(int cameraType, const std::wstring& formats, VirtualCameraSpec* spec, std::wstring* error) {
    // The type indexes kCameraPidTable below, so it is checked first; on this failure the caller's
    // spec is untouched.
    if (cameraType < 0 || cameraType >= kCameraTypeCount) {
        *error = L"no camera type " + std::to_wstring(cameraType) + L" (0 to " + std::to_wstring(kCameraTypeCount - 1) + L")";
        return false;
    }
    std::wstring list = formats;
    if (list.empty()) {
        list = kDefaultFormats;
        for (const FamilyFormats& family : kFamilyFormats) {
            if (family.cameraType == cameraType) list = family.formats;
        }
    }
    *spec = RunCameraSpec();
    spec->pid = HexId(kCameraPidTable[cameraType]);
    // The base spec already holds two formats, and the parser appends, so they must go first.
    spec->formats.clear();
    if (!ParseFormatList(list, &spec->formats, error)) return false;
    // The RGB-IR camera's Y16 frames are its sensor's mosaic, not grey words.
    if (cameraType == CameraNephrite) {
        // Done after parsing, so it covers a Y16 the caller asked for as well as the family's own.
        for (VirtualCameraFormat& f : spec->formats) {
            if (f.fourcc == "Y16") f.fourcc = "RGBIR";
        }
    }
    return true;
}

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps the last backslash: "C:\run\tool.exe" becomes "C:\run\". Without a backslash, npos + 1
    // wraps to 0 and the bare name is returned.
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

HRESULT RegisterRunServers() {
    HRESULT result = S_OK;
    for (const wchar_t* name : kRunServers) {
        const std::wstring path = BesideProgram(name);
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        const HRESULT hr = RegisterServer(path);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

}  // namespace ostrel::testing
