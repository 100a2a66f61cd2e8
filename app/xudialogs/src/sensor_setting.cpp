/*
 * Drives a dialog that reads and writes single sensor registers through the camera library's
 * exports and replays a text file of register lines. The edits are parsed into process-wide values
 * (slave, two address bytes, one data byte), and the read and write handlers send those. Browsing
 * puts a path in the shared buffer and the file edit, and a dump copies the edit's text back into
 * that buffer before DumpSensorFile opens it. Each line found by ScanRegisterList then becomes one
 * register write followed by a pause.
 */
#include "xudialogs/sensor_setting.h"

#include <commdlg.h>

#include <cwchar>
#include <new>
#include <vector>

#include "resource.h"
#include "tracelog.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/register_list.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

// Waited after each register line, the last one included, on the calling thread: 20 lines spend 10
// seconds in pauses alone.
constexpr DWORD kRegisterPauseMs = 500;
constexpr size_t kPathChars = 260;

// Kept for the whole process: the last parsed values and the chosen file.
uint8_t g_slave = 0;
uint8_t g_address[2] = {0, 0};
uint8_t g_data = 0;
wchar_t g_path[kPathChars] = {};
// Null until SetDumpPause sets it; Pause then falls back to Sleep.
DumpPauseFn g_pause = nullptr;

void Pause(DWORD ms) {
    if (g_pause) g_pause(ms);
    else Sleep(ms);
}

void Box(const wchar_t* text) { Prompts().ShowMessage(nullptr, text, kAppTitle, MB_OK); }

// One register of two address bytes and one data byte (CameraRegRead or CameraRegWrite).
template <typename Fn, typename Data>
int RegisterAccess(Fn fn, uint8_t slave, const uint8_t* address, Data* data) {
    // An export that the library lacks gives 0, which the callers treat like a refused access. The
    // 2 and the 1 are the byte counts of address and data.
    return fn ? fn(slave, 2, address, 1, data) : 0;
}

// The slave address edit: exactly two characters are parsed, anything else keeps the last value.
void ParseSlave(HWND dialog) {
    wchar_t text[4] = {};
    // The buffer takes three characters and the terminator, so "123" and "12345" both measure 3,
    // which is enough to tell them from a valid two.
    GetDlgItemTextW(dialog, IDC_EDIT_SLAVEADDR, text, 4);
    if (wcslen(text) == 2) g_slave = HexCharsToByte(text[0], text[1]);
    else Box(L"Should not enter more than 2 value in Slave address");
}

// Four characters make the two address bytes, high byte first: "300A" gives 0x30 and 0x0A. Another
// length shows one of the caller's texts and leaves g_address as it was. Only the length is
// checked here, since HexCharsToByte takes a character that is no hex digit as 0.
void ParseAddress(HWND dialog, const wchar_t* emptyText, const wchar_t* lengthText) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_SENSORSETTING_ADDR, text, 64);
    const size_t length = wcslen(text);
    if (length == 0) {
        Box(emptyText);
    } else if (length == 4) {
        g_address[0] = HexCharsToByte(text[0], text[1]);
        g_address[1] = HexCharsToByte(text[2], text[3]);
    } else {
        Box(lengthText);
    }
}

void OnRead(HWND dialog) {
    ParseSlave(dialog);
    ParseAddress(dialog, L"Register address should not be empty",
                 L"Address Length is not matched with address entered in register address");
    uint8_t data = 0;
    if (RegisterAccess(CameraExports().cameraRegRead, g_slave, g_address, &data)) {
        wchar_t text[8];
        // Lower-case hex without a leading zero: 0x0A is shown as "a" and 0xA5 as "a5".
        _snwprintf_s(text, 8, _TRUNCATE, L"%x", data);
        SetDlgItemTextW(dialog, IDC_EDIT_SENSORSETTING_DATA, text);
    } else {
        DebugMessage(1, L"CameraRegRead failed %u\r\n", GetLastError());
    }
}

void OnWrite(HWND dialog) {
    ParseSlave(dialog);
    ParseAddress(dialog, L"Register Address should not be empty",
                 L"Address is not matched with address entered in register address");
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_SENSORSETTING_DATA, text, 64);
    const size_t length = wcslen(text);
    if (length == 0) Box(L"Register Data should not be empty");
    else if (length != 2) Box(L"Data is not matched with data entered in register data");
    else g_data = HexCharsToByte(text[0], text[1]);
    if (!RegisterAccess(CameraExports().cameraRegWrite, g_slave, g_address, &g_data))
        DebugMessage(1, L"CameraRegWrite failed %u\r\n", GetLastError());
}

void OnBrowse(HWND dialog) {
    // The filter is pairs of label and pattern, each ended by a null. The literal's own terminator
    // after the last \0 gives the double null that ends the list.
    static const wchar_t kFilter[] = L"Text Files (*.txt)\0*.txt\0OVD Files (*.ovd)\0*.ovd\0";
    wchar_t chosen[kPathChars] = {};
    // When no file is chosen, the kept path, the edit and the dump button stay as they are.
    if (!Prompts().ChooseFileToOpen(dialog, kFilter, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, chosen, kPathChars))
        return;
    wcsncpy_s(g_path, kPathChars, chosen, _TRUNCATE);
    SetDlgItemTextW(dialog, IDC_EDIT_SELECTFILE, g_path);
    // The button starts disabled in WM_INITDIALOG, and a chosen file is what enables it.
    EnableWindow(GetDlgItem(dialog, IDC_BTN_SENSORDUMP_WRITE), TRUE);
}

void OnDump(HWND dialog) {
    HWND read = GetDlgItem(dialog, IDC_BTN_READ_SENSOR_SETTING);
    HWND write = GetDlgItem(dialog, IDC_BTN_WRITE_SENSOR_SETTING);
    EnableWindow(read, FALSE);
    EnableWindow(write, FALSE);
    wchar_t path[kPathChars] = {};
    GetDlgItemTextW(dialog, IDC_EDIT_SELECTFILE, path, static_cast<int>(kPathChars));
    if (!path[0] || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
    // DumpSensorFile takes its path from g_path, so the edit's text, which may have been typed
    // over since the browse, has to be copied there first.
    wcsncpy_s(g_path, kPathChars, path, _TRUNCATE);
    if (DumpSensorFile()) {
        EnableWindow(read, TRUE);
        EnableWindow(write, TRUE);
    }
}

// Fills contents with the file's bytes and returns true only when all of them were read; an empty
// file succeeds with an empty vector. Files above 0x7FFFFFFF bytes are refused, which keeps the
// DWORD casts and the running total below in range.
bool ReadWholeFile(const wchar_t* path, std::vector<unsigned char>* contents) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DebugMessage(1, L"DumpSensorFile: CreateFile failed %u\r\n", GetLastError());
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > 0x7FFFFFFFull) {
        DebugMessage(1, L"DumpSensorFile: file size failed %u\r\n", GetLastError());
    } else {
        try {
            // One byte more than the file, so the buffer is allocated even for an empty file; the
            // resize to total drops it again.
            contents->assign(static_cast<size_t>(size.QuadPart) + 1, 0);
            DWORD total = 0;
            ok = true;
            while (total < size.QuadPart) {
                DWORD got = 0;
                // ReadFile may deliver less than asked, so each turn goes on at total. A
                // successful read of 0 bytes means the file ended before its reported size; it
                // counts as a failure, or the loop would never end.
                if (!ReadFile(file, contents->data() + total, static_cast<DWORD>(size.QuadPart) - total, &got, nullptr) ||
                    got == 0) {
                    DebugMessage(1, L"DumpSensorFile: ReadFile failed %u\r\n", GetLastError());
                    ok = false;
                    break;
                }
                total += got;
            }
            contents->resize(total);
        } catch (const std::bad_alloc&) {
            DebugMessage(1, L"DumpSensorFile: no memory for the file\r\n");
            ok = false;
        }
    }
    // The allocation failure is caught above, so each way out of the block comes through here and
    // the handle is closed once.
    CloseHandle(file);
    return ok;
}

}  // namespace

void SetDumpPause(DumpPauseFn pause) { g_pause = pause; }
// Hands out the buffer itself, kPathChars characters with the terminator: a path written into it
// is the one the next DumpSensorFile opens.
wchar_t* SensorFilePath() { return g_path; }

// Reads exactly two, four and two characters and looks for no terminator, because the arrays of a
// RegisterLine are filled without one. "60", "3008" and "82" write 0x82 to register 0x30, 0x08 of
// slave 0x60.
bool SensorWriteToCamera(const wchar_t* slave, const wchar_t* address, const wchar_t* data) {
    uint8_t addressBytes[2] = {HexCharsToByte(address[0], address[1]), HexCharsToByte(address[2], address[3])};
    uint8_t dataByte = HexCharsToByte(data[0], data[1]);
    return RegisterAccess(CameraExports().cameraRegWrite, HexCharsToByte(slave[0], slave[1]), addressBytes, &dataByte) != 0;
}

// A refused register is logged and the rest still go out, so true means that the file was read,
// not that the camera took every line.
bool DumpSensorFile() {
    std::vector<unsigned char> contents;
    if (!ReadWholeFile(g_path, &contents)) return false;
    for (const RegisterLine& line : ScanRegisterList(contents.data(), contents.size())) {
        if (SensorWriteToCamera(line.slave, line.address, line.data)) DebugMessage(1, L"SensorWriteToCamera success\r\n");
        else DebugMessage(1, L"SensorWriteToCamera failed\r\n");
        Pause(kRegisterPauseMs);
    }
    return true;
}

INT_PTR CALLBACK SensorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        EnableWindow(GetDlgItem(dialog, IDC_BTN_SENSORDUMP_WRITE), FALSE);
        g_hExtensionUnitDlg = dialog;
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BTN_BROWSE: OnBrowse(dialog); break;
        case IDC_BTN_SENSORDUMP_WRITE: OnDump(dialog); break;
        case IDC_BTN_READ_SENSOR_SETTING: OnRead(dialog); break;
        case IDC_BTN_WRITE_SENSOR_SETTING: OnWrite(dialog); break;
        default: return FALSE;
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace xudialogs
