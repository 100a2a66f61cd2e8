// The engine's user-visible boxes and property frames, through one seam: by default MessageBoxW
// and OleCreatePropertyFrame; tests answer them so that no modal window waits for a person (a
// box shown on a streaming thread must never hang a test).
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "ostrel/seam.h"

namespace capture {

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) = 0;
    virtual HRESULT ShowPropertyFrame(HWND owner, UINT x, UINT y, const wchar_t* caption, ULONG objectCount,
                                      IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale) = 0;
};

UserInterface& SystemUserInterface();
extern ostrel::Seam<UserInterface> g_userInterfaceSeam;
inline UserInterface& CurrentUserInterface() { return g_userInterfaceSeam.Current(); }

}  // namespace capture
