// What a window shows on screen, read back in the test process: the colour of one point of a
// dialog's client area after it painted, and the separator line a dialog draws to the right of a
// heading label.
#pragma once

#include <windows.h>

namespace ostrel_testing {

// Shows the dialog without activating it, lets it paint, and reads one client-area pixel.
inline COLORREF ClientPixel(HWND dialog, POINT at) {
    ShowWindow(dialog, SW_SHOWNA);
    UpdateWindow(dialog);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    HDC dc = GetDC(dialog);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(dialog, dc);
    return colour;
}

// The colour a little right of the heading's right edge at its vertical middle, where the
// separator runs; and (in atEdge) the same near the dialog's right edge.
inline COLORREF RightOfHeading(HWND dialog, int heading, COLORREF* atEdge = nullptr) {
    RECT label = {};
    GetWindowRect(GetDlgItem(dialog, heading), &label);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&label), 2);
    RECT client = {};
    GetClientRect(dialog, &client);
    const LONG middle = (label.top + label.bottom) / 2;
    if (atEdge) *atEdge = ClientPixel(dialog, {client.right - 4, middle});
    return ClientPixel(dialog, {label.right + 10, middle});
}

}  // namespace ostrel_testing
