// The capture settings dialogs: the codec notice, the Still Path dialog, the still-pin
// properties (DirectShow still pin, and the two-stream camera's source-reader still) and the
// two-stream camera's video-pin properties. Each keeps its guard cleared while it is open.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "capture/engine_globals.h"
#include "capture/video_recording.h"
#include "devices/devices.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/capture_settings.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

namespace {

using shell::CurrentCaptureSettingsEngine;

// A COLORREF is laid out as 0x00BBGGRR, so this is red 3, green 18, blue 201: a strong blue, not a
// red.
constexpr COLORREF kStillLabelColour = 0xC91203;
// ApplyStill compares a Wulfenite still size with this width and the height below when it decides
// about g_bEnableIRWindow.
constexpr int kWulfeniteCombinedWidth = 4440;
constexpr int kWulfeniteCombinedHeight = 2160;

// The brush is created on first use and kept for the life of the process. Windows does not delete
// a brush returned from a WM_CTLCOLOR message, so creating one per call would leak a GDI object at
// each repaint.
HBRUSH WhiteBrush() {
    static HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    return brush;
}

// White client area and statics; the "Still Capture" label bold and coloured.
INT_PTR PaintWhite(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    // Text is drawn on its own background colour, so without this the letters would stand in boxes
    // of another shade on the white brush.
    SetBkColor(dc, RGB(255, 255, 255));
    // The combo lookup limits the styling to dialogs that also hold IDC_CBO_COMPRESSION; a dialog
    // using the label id without that combo gets plain text.
    if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_LBL_STILL_CAPTURE &&
        GetDlgItem(dialog, IDC_CBO_COMPRESSION)) {
        SetTextColor(dc, kStillLabelColour);
        if (g_hBoldFont) SelectObject(dc, g_hBoldFont);
    }
    // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself rather than TRUE,
    // which is why callers pass this value straight back.
    return reinterpret_cast<INT_PTR>(WhiteBrush());
}

// The way out of every settings dialog: its guard allows the next one.
INT_PTR EndGuardedDialog(HWND dialog, int* guard) {
    *guard = 1;
    // EndDialog only marks the modal dialog to end; WM_DESTROY follows and sets the same guard to
    // 1 again, which changes nothing.
    EndDialog(dialog, 0);
    return TRUE;
}
// Used on WM_DESTROY, so the guard is also released when the window is destroyed without passing
// through WM_CLOSE. Returning FALSE leaves the message to the default handling.
INT_PTR ReleaseGuard(int* guard) {
    *guard = 1;
    return FALSE;
}

bool IsColourMessage(UINT message) { return message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC; }

// Returns the text of the selected list entry, or an empty string when nothing is selected or the
// entry is longer than 259 characters. Callers therefore see one "no choice" value and need no
// error path of their own.
std::wstring ComboText(HWND dialog, int id) {
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return L"";
    const LRESULT length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length > 259) return L"";
    // CB_GETLBTEXT writes a terminating null after the text, so the buffer gets one character more
    // than the length: an entry of 4 characters needs 5. The resize below drops the terminator
    // again, as comparisons with == would otherwise fail.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Replaces the whole list. A negative selection leaves the combo without a choice. Setting the
// selection by message sends no CBN_SELCHANGE, so combos that depend on this one must be refilled
// by the caller.
void FillCombo(HWND dialog, int id, const std::vector<std::wstring>& entries, int selected) {
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& e : entries) SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    if (selected >= 0) SendDlgItemMessageW(dialog, id, CB_SETCURSEL, selected, 0);
}

// Selects the entry equal to the text, ignoring case as CB_FINDSTRINGEXACT does. The selection is
// cleared first, so a text that is not in the list leaves the combo empty instead of keeping the
// earlier choice.
void SelectText(HWND dialog, int id, const std::wstring& text) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // A start index of -1 makes the search cover the list from its first entry.
    const LRESULT at = SendDlgItemMessageW(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
    if (at != CB_ERR) SendDlgItemMessageW(dialog, id, CB_SETCURSEL, at, 0);
}

// In the still-pin dialogs the button's enabled state doubles as the "changes pending" mark: a
// combo selection enables it, ApplyStill disables it, and OK reads it.
void EnableApply(HWND dialog, BOOL on) { EnableWindow(GetDlgItem(dialog, IDC_BTN_SPP_APPLY), on); }

// ---- the still-pin dialogs' state: the grouped list, open while one dialog is ----------------
std::vector<shell::StillEntry> g_stillList;
bool g_bStillResolutionChanged = false;  // the next size selection uses the still resolution

// Fills the still name and size combos from the records. g_stillList must be set first, because
// FillStillResolutionCombo reads it here and again at each later change of the still name. The
// name combo is only added to, not emptied, so this is meant to run once per dialog.
void OpenStillLists(HWND dialog, const std::vector<shell::StillEntry>& records, const std::wstring& current) {
    g_stillList = shell::GroupStillFormats(records.data(), static_cast<int>(records.size()));
    for (const std::wstring& name : shell::StillFormatNames(g_stillList))
        SendDlgItemMessageW(dialog, IDC_CBO_COMPRESSION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SelectText(dialog, IDC_CBO_COMPRESSION, current);
    FillStillResolutionCombo(dialog, current.c_str());
}

// Passes on what the combos show. The DirectShow dialog hands the format to the engine, while the
// source-reader dialog only stores size and name in the shell globals, which
// FillStillResolutionCombo reads back.
void ApplyStill(HWND dialog, bool sourceReader) {
    const int type = g_eSelectedCamera;
    if (!sourceReader && (type == CameraNephrite || type == CameraMirel || type == CameraGarnet || type == CameraSpinel)) {
        std::wstring format = ComboText(dialog, IDC_CBO_FORMAT);
        // Cut to 19 characters, which "RGB data(24bit BMP)" fills exactly; a longer entry loses
        // its tail.
        if (format.size() > 19) format.resize(19);
        CurrentCaptureSettingsEngine().SetStillFormatFileExtension(format.c_str());
    }
    const std::wstring name = ComboText(dialog, IDC_CBO_COMPRESSION);
    int width = 0, height = 0;
    shell::ParseSizeText(ComboText(dialog, IDC_CBO_OUTPUT_SIZE), &width, &height);
    if (sourceReader) {
        shell::g_nSourceReaderStillWidth = width;
        shell::g_nSourceReaderStillHeight = height;
        shell::CopyBounded(shell::g_szSourceReaderStillFormat, 6, name.c_str());
    } else {
        CurrentCaptureSettingsEngine().SetStillFormat(width, height, name.c_str());
        if (type == CameraWulfenite && width != kWulfeniteCombinedWidth && height != kWulfeniteCombinedHeight)
            g_bEnableIRWindow = 0;
    }
    // With the button greyed again, a following OK closes the dialog without applying the same
    // choice twice.
    EnableApply(dialog, FALSE);
}

// Shared procedure of both still-pin dialogs; sourceReader picks where formats come from and where
// Apply puts them. In the DirectShow case the graph is down from WM_INITDIALOG until WM_CLOSE, so
// every button has to leave through WM_CLOSE: ending the dialog directly would skip the rebuild.
INT_PTR StillPinMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool sourceReader) {
    g_hActiveDlg = dialog;
    if (IsColourMessage(message)) return PaintWhite(dialog, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:  // the separator to the right of the "Still Capture" heading
        PaintHeadingSeparator(dialog, IDC_LBL_STILL_CAPTURE);
        return TRUE;
    case WM_INITDIALOG: {
        // Must be set before OpenStillLists, whose size fill consumes the flag. It makes the first
        // fill of the DirectShow dialog select the size from GetStillResolution.
        g_bStillResolutionChanged = !sourceReader;
        if (sourceReader) {
            shell::StreamFormat current;
            const bool known = CurrentCaptureSettingsEngine().GetCurrentCameraProperties(&current);
            std::vector<shell::StillEntry> records;
            // The stream formats are copied into still records so that both dialogs can share the
            // same grouping and the same combo code.
            for (const shell::StreamFormat& f : CurrentCaptureSettingsEngine().GetCameraProperties()) {
                shell::StillEntry e = {};
                shell::CopyBounded(e.name, 6, f.name.c_str());
                e.width = static_cast<int32_t>(f.width);
                e.height = static_cast<int32_t>(f.height);
                records.push_back(e);
            }
            OpenStillLists(dialog, records, known ? current.name : L"");
        } else {
            wchar_t name[6] = {};
            int width = 0, height = 0;
            // The current format is read while the graph still stands, before the teardown two
            // steps below; its name then preselects the combo entry.
            CurrentCaptureSettingsEngine().GetCurrentStillFormat(name, &width, &height);
            AddStillSaveFormatCmbBox(dialog, name);
            CurrentCaptureSettingsEngine().StopAndTearDownGraph();
            OpenStillLists(dialog, CurrentCaptureSettingsEngine().GetStillProperties(), name);
        }
        EnableApply(dialog, FALSE);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_CBO_COMPRESSION && code == CBN_SELCHANGE) {
            EnableApply(dialog, TRUE);
            const std::wstring name = ComboText(dialog, IDC_CBO_COMPRESSION);
            // The stereo camera's save formats depend on the chosen still name, so its format
            // combo is rebuilt along with the sizes.
            if (g_eSelectedCamera == CameraMirel) AddStillSaveFormatCmbBox(dialog, name.c_str());
            FillStillResolutionCombo(dialog, name.c_str());
        } else if (id == IDC_CBO_OUTPUT_SIZE && code == CBN_SELCHANGE) {
            EnableApply(dialog, TRUE);
        } else if (id == IDC_CBO_FORMAT && code == CBN_SELCHANGE) {
            EnableApply(dialog, TRUE);
            // The stereo camera stores a file kind found by text, 1 for ".raw format" and 0 for
            // anything else; the other cameras store the position in the list.
            // AddStillSaveFormatCmbBox relies on the same distinction when it restores the
            // selection.
            if (g_eSelectedCamera == CameraMirel)
                g_iStereoSaveFormat = ComboText(dialog, IDC_CBO_FORMAT) == L".raw format" ? 1 : 0;
            else
                g_iStillSaveFormat = static_cast<int>(SendDlgItemMessageW(dialog, IDC_CBO_FORMAT, CB_GETCURSEL, 0, 0));
        } else if (id == IDC_BTN_SPP_APPLY) {
            ApplyStill(dialog, sourceReader);
        } else if (id == IDC_BTN_SPP_OK) {
            // An enabled Apply means a choice has not been applied yet, so OK applies it before
            // closing.
            if (IsWindowEnabled(GetDlgItem(dialog, IDC_BTN_SPP_APPLY))) ApplyStill(dialog, sourceReader);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        } else if (id == IDC_BTN_SPP_CANCEL || id == IDCANCEL) {
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }
    case WM_CLOSE:
        g_stillList.clear();
        // The graph comes back on every way out, with the still format Apply chose.
        if (!sourceReader) CurrentCaptureSettingsEngine().RebuildAndStartGraph();
        return EndGuardedDialog(dialog, &g_bStillPinDlgAllowed);
    case WM_DESTROY:
        return ReleaseGuard(&g_bStillPinDlgAllowed);
    default:
        return FALSE;
    }
}

// ---- the video-pin dialog ------------------------------------------------------------------
std::vector<shell::StreamFormat> g_streamFormats;

// Offers the rates for the size now selected. Sizes live in IDC_CBO_VIDEO_COMPRESSION despite its
// name, so that combo has to be filled and selected before this runs.
void FillVideoFrameRateCombo(HWND dialog) {
    const shell::Choices rates = shell::VideoPinFrameRates(g_streamFormats, ComboText(dialog, IDC_CBO_VIDEO_COMPRESSION));
    FillCombo(dialog, IDC_CBO_VIDEO_FPS, rates.entries, rates.selected);
}

// Offers the sizes of the selected format; call it after the format combo has its selection, and
// refill the frame rates afterwards.
void FillVideoSizeCombo(HWND dialog) {
    const shell::Choices sizes = shell::VideoPinSizes(g_streamFormats, ComboText(dialog, IDC_CBO_VIDEO_FORMAT));
    FillCombo(dialog, IDC_CBO_VIDEO_COMPRESSION, sizes.entries, sizes.selected);
}

void FillVideoFormatCombo(HWND dialog) {
    const shell::Choices formats = shell::VideoPinFormats(g_streamFormats);
    FillCombo(dialog, IDC_CBO_VIDEO_FORMAT, formats.entries, formats.selected);
}

// Apply: only a complete choice the camera can take reaches the source reader; empty combos or a
// format without an index change nothing.
void ApplyVideoPin(HWND dialog) {
    const int formatIndex = shell::SourceReaderFormatIndex(ComboText(dialog, IDC_CBO_VIDEO_FORMAT));
    int width = 0, height = 0;
    shell::ParseSizeText(ComboText(dialog, IDC_CBO_VIDEO_COMPRESSION), &width, &height);
    // _wtoi gives 0 for an empty text, so a missing rate is caught by the test below.
    const int rate = _wtoi(ComboText(dialog, IDC_CBO_VIDEO_FPS).c_str());
    if (formatIndex < 0 || width <= 0 || height <= 0 || rate <= 0) {
        DebugMessage(1, L"VideoPinPropertyProc: no complete format chosen\r\n");
        return;
    }
    CurrentCaptureSettingsEngine().ChangeResolution(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                    static_cast<uint32_t>(rate), static_cast<uint32_t>(formatIndex));
}

}  // namespace

INT_PTR CALLBACK CodecMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_hActiveDlg = dialog;
    if (IsColourMessage(message)) return PaintWhite(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: {
        wchar_t first[MAX_PATH] = {}, second[MAX_PATH] = {};
        // For the Dovran camera on Windows 7 only the first text is loaded; the second stays empty
        // and blanks its label.
        if (IsDovranSelected() && g_bWindows7) {
            LoadStringW(g_hInst, IDS_FFDSHOW_MAINCONCEPT_MSG, first, MAX_PATH);
        } else {
            LoadStringW(g_hInst, IDS_MGPEG_MAINCONCEPT_MSG, first, MAX_PATH);
            LoadStringW(g_hInst, IDS_MGPEG_MSG, second, MAX_PATH);
        }
        SetDlgItemTextW(dialog, IDC_STC_MAINCONCEPTMSG, first);
        SetDlgItemTextW(dialog, IDC_STC_MESSAGE, second);
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_BTN_MSGOK || LOWORD(wParam) == IDCANCEL) PostMessageW(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_CLOSE:
        return EndGuardedDialog(dialog, &g_bCodecMsgAllowed);
    case WM_DESTROY:
        return ReleaseGuard(&g_bCodecMsgAllowed);
    default:
        return FALSE;
    }
}

// A cancelled browse leaves the still folder as it was. The result goes through SetStillFolder and
// is not returned, so a caller showing the path has to read g_szStillPath afterwards.
void GetConfigureStillPath(HWND owner) {
    shell::GuardedVoid(L"Exception GetConfigureStillPath....\r\n", [owner] {
        wchar_t folder[MAX_PATH] = {};
        if (CurrentCaptureSettingsEngine().BrowseForFolder(owner, folder))
            ostrel::devices::SetStillFolder(folder);
    });
}

INT_PTR CALLBACK StillPathProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_hActiveDlg = dialog;
    if (IsColourMessage(message)) return PaintWhite(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_TXT_PATH, g_szStillPath);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_BTN_BROWSE:
            GetConfigureStillPath(dialog);
            // The field is refreshed from g_szStillPath rather than from the browse result, so it
            // shows the path in force after a cancelled browse too.
            SetDlgItemTextW(dialog, IDC_TXT_PATH, g_szStillPath);
            break;
        case ID_BTN_OK:
            if (!g_szStillPath[0]) {
                shell::ShowBox(dialog, L"Enter Path", MB_OK | MB_ICONWARNING);
                break;
            }
            CurrentCaptureSettingsEngine().SetStillPath(g_szStillPath);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            break;
        case IDCANCEL:
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return TRUE;
    case WM_CLOSE:
        // The dialog does not close while the path is empty, whichever way the close was asked
        // for; returning TRUE without EndDialog keeps it open and its guard unreleased.
        if (!g_szStillPath[0]) {
            shell::ShowBox(dialog, L"Enter Path", MB_OK | MB_ICONWARNING);
            return TRUE;
        }
        return EndGuardedDialog(dialog, &g_bStillPathDlgAllowed);
    case WM_DESTROY:
        return ReleaseGuard(&g_bStillPathDlgAllowed);
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK StillPinProperyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StillPinMessage(dialog, message, wParam, lParam, false);
}

INT_PTR CALLBACK StillPinProperySourceReaderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StillPinMessage(dialog, message, wParam, lParam, true);
}

// The three combos form a chain: format decides the sizes, size decides the rates. A change
// refills everything after it, and nothing reaches the source reader until ApplyVideoPin runs. The
// guard is the one the still-pin dialogs use.
INT_PTR CALLBACK VideoPinPropertyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_hActiveDlg = dialog;
    if (IsColourMessage(message)) return PaintWhite(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: {
        g_streamFormats = CurrentCaptureSettingsEngine().GetCameraProperties();
        shell::StreamFormat current;
        const bool known = CurrentCaptureSettingsEngine().GetCurrentCameraProperties(&current);
        FillVideoFormatCombo(dialog);
        // Each selection is made before the next combo is filled, because the next fill reads it.
        // With the current format unknown, the defaults chosen by the fill functions stay.
        if (known) SelectText(dialog, IDC_CBO_VIDEO_FORMAT, current.name);
        FillVideoSizeCombo(dialog);
        if (known)
            SelectText(dialog, IDC_CBO_VIDEO_COMPRESSION,
                       shell::SizeText(static_cast<int>(current.width), static_cast<int>(current.height)));
        FillVideoFrameRateCombo(dialog);
        if (known) SelectText(dialog, IDC_CBO_VIDEO_FPS, std::to_wstring(current.frameRate));
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_CBO_VIDEO_FORMAT && code == CBN_SELCHANGE) {
            // The size refill sends no CBN_SELCHANGE, so the rates have to be refilled here as
            // well, or they would still belong to the previous size.
            FillVideoSizeCombo(dialog);
            FillVideoFrameRateCombo(dialog);
        } else if (id == IDC_CBO_VIDEO_COMPRESSION && code == CBN_SELCHANGE) {
            FillVideoFrameRateCombo(dialog);
        } else if (id == IDC_BTN_SPP_APPLY) {
            ApplyVideoPin(dialog);
        } else if (id == IDC_BTN_SPP_OK) {
            HWND apply = GetDlgItem(dialog, IDC_BTN_SPP_APPLY);
            // The state is read before the button is greyed, since it decides whether the choice
            // still has to be sent.
            const bool wasEnabled = IsWindowEnabled(apply) != FALSE;
            EnableWindow(apply, FALSE);
            if (wasEnabled) {
                DebugMessage(1, L"Apply was not pressed so press it programatically\r\n");
                ApplyVideoPin(dialog);
            } else {
                DebugMessage(1, L"Apply was pressed alredy\r\n");
            }
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            g_bStillPinDlgAllowed = 1;
        } else if (id == IDC_BTN_SPP_CANCEL || id == IDCANCEL) {
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }
    case WM_CLOSE:
        g_streamFormats.clear();
        return EndGuardedDialog(dialog, &g_bStillPinDlgAllowed);
    case WM_DESTROY:
        return ReleaseGuard(&g_bStillPinDlgAllowed);
    default:
        return FALSE;
    }
}

// ---- the still-pin dialogs' helpers ------------------------------------------------------------

void AddStillSaveFormatCmbBox(HWND dialog, const wchar_t* stillName) {
    // Cameras outside the list below return early with the format controls untouched. For the
    // others the combo and its label are greyed first and enabled again only if StillSaveFormats
    // offers something for this still name.
    shell::GuardedVoid(L"AddStillSaveFormatCmbBox Exception \r\n", [&] {
        const int type = g_eSelectedCamera;
        if (type != CameraNephrite && type != CameraMirel && type != CameraRhyolite && type != CameraGarnet &&
            type != CameraSpinel)
            return;
        EnableWindow(GetDlgItem(dialog, IDC_CBO_FORMAT), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_LBL_FORMAT), FALSE);
        const shell::SaveFormats formats = shell::StillSaveFormats(type, stillName ? stillName : L"", &g_iStereoSaveFormat);
        if (!formats.offered) return;
        EnableWindow(GetDlgItem(dialog, IDC_CBO_FORMAT), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_LBL_FORMAT), TRUE);
        // Entries are appended to what the combo already holds unless the rules ask for a reset.
        if (formats.reset) SendDlgItemMessageW(dialog, IDC_CBO_FORMAT, CB_RESETCONTENT, 0, 0);
        for (const std::wstring& entry : formats.entries) {
            DebugMessage(1, L"Tchar String %s\r\n", entry.c_str());
            SendDlgItemMessageW(dialog, IDC_CBO_FORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        if (type == CameraMirel) {
            // The stereo camera's index names a file kind (0 bmp, 1 raw), not a position: the
            // RGB24 list holds the raw entry alone.
            SelectText(dialog, IDC_CBO_FORMAT, g_iStereoSaveFormat ? L".raw format" : L".bmp format");
        } else {
            // Here the stored value is a list position, so the order of the entries must match the
            // meaning of g_iStillSaveFormat.
            SendDlgItemMessageW(dialog, IDC_CBO_FORMAT, CB_SETCURSEL, g_iStillSaveFormat, 0);
        }
    });
}

// Lists the sizes of one still name from g_stillList, which OpenStillLists must have filled, and
// selects the current one. If that size is not offered under this name, SelectText leaves the
// combo without a selection.
void FillStillResolutionCombo(HWND dialog, const wchar_t* stillName) {
    const std::wstring name = stillName ? stillName : L"";
    const std::vector<std::wstring> texts = shell::StillSizeTexts(g_stillList, name);
    SendDlgItemMessageW(dialog, IDC_CBO_OUTPUT_SIZE, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& text : texts) {
        DebugMessage(1, L"%s\r\n", text.c_str());
        SendDlgItemMessageW(dialog, IDC_CBO_OUTPUT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    int width = 0, height = 0;
    // The flag is good for one fill: the first after the DirectShow dialog opens takes the still
    // resolution, later ones the current still format.
    if (g_bStillResolutionChanged) {
        g_bStillResolutionChanged = false;
        CurrentCaptureSettingsEngine().GetStillResolution(&width, &height);
    } else {
        wchar_t current[6] = {};
        CurrentCaptureSettingsEngine().GetCurrentStillFormat(current, &width, &height);
    }
    // While the source reader runs the preview, the size kept by its own Apply overrides either
    // value read above.
    if (CurrentCaptureSettingsEngine().SourceReaderPreview()) {
        width = shell::g_nSourceReaderStillWidth;
        height = shell::g_nSourceReaderStillHeight;
    }
    const std::wstring selected = shell::SizeText(width, height);
    DebugMessage(1, L"Still prop - %s\r\n", selected.c_str());
    SelectText(dialog, IDC_CBO_OUTPUT_SIZE, selected);
}
