// The shell's calls outside the engine on the real modules: the camera control dialogs and the
// system's shell and process calls.
#include "shell/engine.h"

#include <shellapi.h>

#include "shell/shell.h"
#include "shell_internal.h"
#include "xudialogs/general_i2c.h"
#include "xudialogs/xuctl_dialogs.h"

namespace shell {

namespace {

// Supplies the real implementations behind two replaceable seams, one for the camera dialogs and
// one for opening files and starting processes. Each System function returns a single static
// object, built on the first call, and the seam next to it starts out with that function's
// address, so a test can put its own object in place.
constexpr int kDialogGeneralI2C = 140;  // the general I2C tool (xudialogs)

class RealCameraDialogs final : public CameraDialogs {
public:
    void UpdateLEDControlDovran() override { xudialogs::UpdateLEDControlDovran(); }
    INT_PTR GeneralI2CDialog() override { return RunDialog(kDialogGeneralI2C, xudialogs::GeneralI2CProc); }
};

class RealShellCalls final : public ShellCalls {
public:
    bool Open(HWND owner, const wchar_t* file) override {
        const HINSTANCE result = ShellExecuteW(owner, L"open", file, nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW signals success by a value above 32; a result of 2, file not found, gives
        // false.
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
    bool StartProcess(const wchar_t* path) override {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        // Closing the handles does not end the process; it runs on independently.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
};

}  // namespace

CameraDialogs& SystemCameraDialogs() {
    static RealCameraDialogs dialogs;
    return dialogs;
}
ostrel::Seam<CameraDialogs> g_cameraDialogsSeam{&SystemCameraDialogs};

ShellCalls& SystemShellCalls() {
    static RealShellCalls calls;
    return calls;
}
ostrel::Seam<ShellCalls> g_shellCallsSeam{&SystemShellCalls};

}  // namespace shell
