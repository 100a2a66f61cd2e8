// The user-interface seam's system answers: MessageBoxW and OleCreatePropertyFrame.
#include "capture/ui_seam.h"

#include <olectl.h>

namespace capture {

namespace {

class SystemUi final : public UserInterface {
public:
    int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override {
        return MessageBoxW(owner, text, caption, type);
    }
    HRESULT ShowPropertyFrame(HWND owner, UINT x, UINT y, const wchar_t* caption, ULONG objectCount,
                              IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale) override {
        // The API declares the page list as a pointer to non-const, so the cast is needed to pass
        // a const list. The last two arguments are reserved and must be 0 and null.
        return OleCreatePropertyFrame(owner, x, y, caption, objectCount, objects, pageCount,
                                      const_cast<CLSID*>(pages), locale, 0, nullptr);
    }
};

}  // namespace

UserInterface& SystemUserInterface() {
    // Built on the first call, so the seam below can store this function's address without the
    // object having to exist yet.
    static SystemUi ui;
    return ui;
}

ostrel::Seam<UserInterface> g_userInterfaceSeam{&SystemUserInterface};

}  // namespace capture
