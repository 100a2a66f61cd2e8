/*
 * Keeps a settings dialog and a running filter in step through IBayerProcess. Connecting takes the
 * interface and the address of the filter's matrix, loads the current values and saves a copy in a
 * record shared by the whole module. Activation reloads them and fills the controls. From then on,
 * window messages reach OnReceiveMessage, which passes clicks and slider moves on to be stored in
 * m_values and sent to the filter. Apply resends the set, and destroying the dialog without an
 * Apply writes the saved copy back, which needs the filter to be still connected. Matrix edits are
 * filtered key by key and checked again when read.
 */
#include "bayer_page.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include <commctrl.h>
#include <strsafe.h>

#include "bayer_core/bayer_codes.h"
#include "bayer_filter.h"
#include "ostrel/trace.h"
#include "page_resources.h"

namespace ostrel::bayer {

namespace {

// State of the page library: whether the last session applied, and the values Cancel restores.
struct PageLibraryState {
    // OnConnect clears it and OnApplyChanges sets it. It then stays set until the next connect, so
    // closing at any time after an Apply restores nothing.
    bool applied = false;
    PageValues restore;
};
// One record serves all pages in the module, so a later connect or activation of any page replaces
// what an earlier one saved.
PageLibraryState& LibraryState() {
    static PageLibraryState state;
    return state;
}

const wchar_t kOutOfBounds[] = L"Invalid input - Value out of bounds";
// A COLORREF holds its bytes as 0x00BBGGRR, so blue is the high byte here and red the low one.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;

// Ties a stage's property code and control ids to its two fields in PageValues, so that loading,
// showing, clicking and sliding share one code path. Colour correction has no level or slider and
// is handled separately.
struct StageControls {
    int code;
    int box;
    int slider;
    int number;
    int32_t PageValues::*enable;
    int32_t PageValues::*level;
};
const StageControls kStages[] = {
    {BayerProperty_Gamma, IDC_GAMMA_ENABLE, IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, &PageValues::gammaEnable,
     &PageValues::gammaLevel},
    {BayerProperty_Contrast, IDC_CONTRAST_ENABLE, IDC_CONTRAST_SLIDER, IDC_CONTRAST_VALUE,
     &PageValues::contrastEnable, &PageValues::contrastLevel},
    {BayerProperty_BlackLevel, IDC_BLACK_ENABLE, IDC_BLACK_SLIDER, IDC_BLACK_VALUE, &PageValues::blackEnable,
     &PageValues::blackLevel},
};

const StageControls* StageByBox(int id) {
    for (const StageControls& s : kStages) {
        if (s.box == id) return &s;
    }
    return nullptr;
}
const StageControls* StageBySlider(int id) {
    for (const StageControls& s : kStages) {
        if (s.slider == id) return &s;
    }
    return nullptr;
}

struct Choice {
    int id;
    int32_t code;
};
const Choice kOrders[] = {{IDC_ORDER_GR, BayerPixelOrder_GRBG},
                          {IDC_ORDER_RG, BayerPixelOrder_RGGB},
                          {IDC_ORDER_BG, BayerPixelOrder_BGGR},
                          {IDC_ORDER_GB, BayerPixelOrder_GBRG}};
const Choice kMethods[] = {{IDC_METHOD_NEAREST, BayerInterpolation_NearestNeighbour},
                           {IDC_METHOD_BILINEAR, BayerInterpolation_Bilinear},
                           {IDC_METHOD_AHD, BayerInterpolation_AHD}};

// Returns null for an id outside the table, which lets OnCommand try one table after another.
template <size_t N>
const Choice* ChoiceById(const Choice (&choices)[N], int id) {
    for (const Choice& c : choices) {
        if (c.id == id) return &c;
    }
    return nullptr;
}
// Sets every button of the group, clearing those that don't match; a code that is not in the table
// leaves the whole group unchecked.
template <size_t N>
void CheckChoice(HWND hwnd, const Choice (&choices)[N], int32_t code) {
    for (const Choice& c : choices) CheckDlgButton(hwnd, c.id, c.code == code ? BST_CHECKED : BST_UNCHECKED);
}

std::wstring WindowText(HWND hwnd) {
    wchar_t text[32] = {};
    GetWindowTextW(hwnd, text, 32);
    return text;
}

// The matrix edits take digits, one "-" at the start and one "."; digits only as far as the
// value stays within -10 to 10.
LRESULT CALLBACK MatrixEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (msg == WM_NCDESTROY) {
        // The subclass has to come off before the window is gone. The message still goes on to
        // DefSubclassProc below.
        RemoveWindowSubclass(hwnd, MatrixEditProc, id);
    } else if (msg == WM_CHAR) {
        const wchar_t c = static_cast<wchar_t>(wParam);
        const std::wstring text = WindowText(hwnd);
        if (c >= L'0' && c <= L'9') {
            // The decision rests on the text alone, not on the caret. Only WM_CHAR is filtered
            // here, so ReadColorCorrectionEditControl tests the range again.
            DigitDecision d = ValidateMatrixDigit(text, c);
            if (d.rewritten) {
                SetWindowTextW(hwnd, d.text.c_str());
                const auto end = static_cast<WPARAM>(d.text.size());
                // SetWindowTextW leaves the caret at the start, so it is moved behind the added
                // point; otherwise the digit that DefSubclassProc inserts next would land in
                // front.
                SendMessageW(hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
            }
            // Returning without DefSubclassProc swallows the key. A text rewritten just above
            // keeps its new point even when the digit is refused.
            if (!d.allowed) return 0;
        } else if (c == L'-') {
            DWORD start = 0, end = 0;
            SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (start > 0) return 0;
            // With a selection that starts at 0, the old minus is about to be replaced, so a new
            // one may be typed. With a bare caret it would be a second minus.
            if (start == end && !text.empty() && text[0] == L'-') return 0;
        } else if (c == L'.') {
            if (text.find(L'.') != std::wstring::npos) return 0;
        } else if (c != VK_BACK) {
            return 0;
        }
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// After "1" only a 0 may follow, giving "10"; "15" is refused. A digit typed after "10" first
// turns the text into "10.", and then 0 passes, giving "10.0", while 5 is refused because 10.5 is
// out of range. After "5" any digit is refused until a point is typed. The branch for a leading
// minus applies the same steps one character further on: "-1" takes only 0, and "-10" becomes
// "-10.".
DigitDecision ValidateMatrixDigit(std::wstring text, wchar_t digit) {
    auto at = [&text](size_t i) -> wchar_t { return i < text.size() ? text[i] : L'\0'; };
    auto isTwoToNine = [](wchar_t c) { return c >= L'2' && c <= L'9'; };
    const bool aboveZero = digit > L'0';
    DigitDecision d{true, false, {}};
    // A text that starts with a point stays below 1 whatever digits follow, so no further test is
    // needed.
    if (at(0) == L'.') return d;
    if (at(0) == L'-') {
        if (at(1) == L'0' && at(2) == L'.') return d;
        if (isTwoToNine(at(1)) && at(2) != L'.') return {false, false, {}};
        if (text.size() == 3 && at(2) != L'.') {
            text += L'.';
            d.rewritten = true;
            d.text = text;
        }
        if (at(3) == L'.' && aboveZero) d.allowed = false;
        else if (at(1) != L'1') d.allowed = true;
        else if (text == L"-1" && aboveZero) d.allowed = false;
        return d;
    }
    if (isTwoToNine(at(0)) && at(1) != L'.') return {false, false, {}};
    if (text.size() == 2 && at(1) != L'.') {
        text += L'.';
        d.rewritten = true;
        d.text = text;
    }
    if ((at(2) == L'.' && aboveZero) || (text == L"1" && aboveZero)) d.allowed = false;
    return d;
}

// The variant is kept by reference, so the caller's object must outlive the page. The common
// controls are initialised here because the slider class must be registered before a dialog that
// uses it is created.
CBayerPropertyPageBase::CBayerPropertyPageBase(const wchar_t* name, IUnknown* outer, const PageVariant& variant)
    : CBasePropertyPage(name, outer, IDD_BAYER_PAGE, IDS_BAYER_PAGE_TITLE), m_variant(variant) {
    m_values.contrastLevel = variant.contrastLevel;
    m_values.blackLevel = variant.blackLevel;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    m_boldFont = CreateFontW(15, 0, 0, 0, 700, FALSE, FALSE, FALSE, 255, 0, 0, 5, 0, L"Arial");
}

CBayerPropertyPageBase::~CBayerPropertyPageBase() {
    // The dialog goes before the font it may still draw with.
    if (m_hwnd) {
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    if (m_boldFont) DeleteObject(m_boldFont);
}

HRESULT CBayerPropertyPageBase::OnConnect(IUnknown* unknown) {
    if (!unknown) return E_POINTER;
    dshow::ComPtr<IBayerProcess> bayer;
    if (FAILED(unknown->QueryInterface(IID_IBayerProcess, bayer.PutVoid()))) return E_NOINTERFACE;
    if (!bayer) return E_FAIL;
    m_pBayer = bayer;
    // The page's own array stands in until the filter gives its address, so the nine-float copy in
    // LoadFilterValues has valid memory to read even if that call fails. This must therefore come
    // before the load.
    if (!m_pColorCorrectionMatrix) m_pColorCorrectionMatrix = m_ownMatrix.data();
    LibraryState().applied = false;
    LoadFilterValues();
    m_active = false;
    return S_OK;
}

HRESULT CBayerPropertyPageBase::OnDisconnect() {
    m_pBayer.Reset();
    m_pColorCorrectionMatrix = nullptr;  // the filter's matrix may go with the filter
    return S_OK;
}

// Each level is seeded with the page's present value before Get, so a property that doesn't write
// its value leaves the page as it was.
void CBayerPropertyPageBase::LoadFilterValues() {
    if (!m_pBayer) return;
    long value = 0, flag = 0;
    if (m_variant.hasOrderAndMethod) {
        value = m_values.pixelOrder;
        m_pBayer->Get(BayerProperty_PixelOrder, &value, &flag);
        m_values.pixelOrder = value;
        // Only the current method answers; the others leave the value alone.
        value = m_values.method;
        for (long code : {BayerProperty_Bilinear, BayerProperty_NearestNeighbour, BayerProperty_AHD}) {
            m_pBayer->Get(code, &value, &flag);
        }
        m_values.method = value;
    }
    // Only the flag matters here; the value that comes back is dropped.
    m_pBayer->Get(BayerProperty_ColorCorrection, &value, &flag);
    m_values.ccEnable = flag;
    float* matrix = nullptr;
    if (SUCCEEDED(m_pBayer->get_ColorCorrectionMatrix(&matrix)) && matrix) m_pColorCorrectionMatrix = matrix;
    for (const StageControls& s : kStages) {
        value = m_values.*s.level;
        m_pBayer->Get(s.code, &value, &flag);
        m_values.*s.level = value;
        m_values.*s.enable = flag;
    }
    // The pointer may lead into the filter's live matrix, which later edits overwrite, so the
    // saved copy needs the numbers themselves.
    std::copy(m_pColorCorrectionMatrix, m_pColorCorrectionMatrix + 9, m_values.matrix.begin());
    // OnActivate comes through here too, so each activation moves the point that closing without
    // Apply goes back to.
    LibraryState().restore = m_values;
}

void CBayerPropertyPageBase::SetSlider(int sliderId, int valueId, int32_t level, bool enabled) {
    HWND slider = GetDlgItem(m_hwnd, sliderId);
    // The range is set before the position because a trackbar holds its position within its
    // current range.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 9));
    SendMessageW(slider, TBM_SETPOS, TRUE, level);
    EnableWindow(slider, enabled);
    SetDlgItemInt(m_hwnd, valueId, static_cast<UINT>(level), TRUE);
}

void CBayerPropertyPageBase::ShowEnables() {
    CheckDlgButton(m_hwnd, IDC_CC_ENABLE, m_values.ccEnable == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(m_hwnd, IDC_APPLY_CC), m_values.ccEnable == 1);
    for (const StageControls& s : kStages) {
        const bool on = m_values.*s.enable == 1;
        CheckDlgButton(m_hwnd, s.box, on ? BST_CHECKED : BST_UNCHECKED);
        SetSlider(s.slider, s.number, m_values.*s.level, on);
    }
}

HRESULT CBayerPropertyPageBase::OnActivate() {
    TraceMessage(0, L"%ls::OnActivate\n", ObjectName());
    LoadFilterValues();
    if (m_variant.hasOrderAndMethod) {
        CheckChoice(m_hwnd, kOrders, m_values.pixelOrder);
        CheckChoice(m_hwnd, kMethods, m_values.method);
    }
    ShowEnables();
    CheckDlgButton(m_hwnd, IDC_DEBUG_PRINT, ProcessingTimeTraceLevel() == 1 ? BST_CHECKED : BST_UNCHECKED);
    WriteColorCorrectionEditControl();
    // Set last: filling the edits makes them send WM_COMMAND, which would otherwise mark the page
    // as changed.
    m_active = true;
    return S_OK;
}

HRESULT CBayerPropertyPageBase::OnDeactivate() {
    m_active = false;
    return S_OK;
}

void CBayerPropertyPageBase::ShowError(bool show) {
    HWND error = GetDlgItem(m_hwnd, m_variant.errorTextId);
    if (show) SetWindowTextW(error, kOutOfBounds);
    ShowWindow(error, show ? SW_SHOW : SW_HIDE);
}

int CBayerPropertyPageBase::ReadColorCorrectionEditControl() {
    if (!m_hwnd || !m_pColorCorrectionMatrix) return 0;
    std::array<float, 9> values{};
    for (int k = 0; k < 9; ++k) {
        wchar_t text[20] = {};
        GetDlgItemTextW(m_hwnd, IDC_MATRIX_FIRST + k, text, 20);
        const double v = std::wcstod(text, nullptr);  // no number at all reads as 0
        // Written as a negated test so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(v >= -10.0 && v <= 10.0)) {
            ShowError(true);
            return 0;
        }
        values[k] = static_cast<float>(v);
    }
    for (int k = 0; k < 9; ++k) {
        m_pColorCorrectionMatrix[k] = values[k];
        // Shows what was stored when the edit held no number: an empty edit or a lone "-" becomes
        // "0.000".
        if (values[k] == 0.0f) SetDlgItemTextW(m_hwnd, IDC_MATRIX_FIRST + k, L"0.000");
    }
    ShowError(false);
    return 1;
}

void CBayerPropertyPageBase::WriteColorCorrectionEditControl() {
    if (!m_hwnd || !m_pColorCorrectionMatrix) return;
    for (int k = 0; k < 9; ++k) {
        wchar_t text[32];
        // The text is rounded to three decimals, so a stored 0.12345 shows as "0.123", and a later
        // read of the edits stores 0.123.
        StringCchPrintfW(text, 32, L"%.3f", static_cast<double>(m_pColorCorrectionMatrix[k]));
        SetDlgItemTextW(m_hwnd, IDC_MATRIX_FIRST + k, text);
    }
}

void CBayerPropertyPageBase::RestoreDefaultValues() {
    // Without this flag the filter is told only that colour correction is off; the page's other
    // levels and switches reach it with the next Apply.
    const bool send = m_variant.defaultSendsEverything && m_pBayer;
    if (m_variant.hasOrderAndMethod) {
        m_values.pixelOrder = BayerPixelOrder_GRBG;
        CheckChoice(m_hwnd, kOrders, m_values.pixelOrder);
        if (send) m_pBayer->Put(BayerProperty_PixelOrder, m_values.pixelOrder, 1);
        m_values.method = BayerInterpolation_NearestNeighbour;
        CheckChoice(m_hwnd, kMethods, m_values.method);
        if (send) m_pBayer->Put(BayerProperty_NearestNeighbour, m_values.method, 1);
    }
    m_values.gammaEnable = 0;
    m_values.gammaLevel = 4;
    m_values.ccEnable = 0;
    m_values.contrastEnable = 0;
    m_values.contrastLevel = m_variant.contrastLevel;
    m_values.blackEnable = 0;
    m_values.blackLevel = m_variant.blackLevel;
    ShowEnables();
    if (send) m_pBayer->Put(BayerProperty_Gamma, m_values.gammaLevel, 0);
    if (m_pBayer) m_pBayer->Put(BayerProperty_ColorCorrection, 0, 0);
    if (m_pColorCorrectionMatrix) {
        std::copy(m_variant.defaultMatrix.begin(), m_variant.defaultMatrix.end(), m_pColorCorrectionMatrix);
        WriteColorCorrectionEditControl();
        if (send) m_pBayer->put_ColorCorrectionMatrix(m_pColorCorrectionMatrix);
    }
    if (send) {
        m_pBayer->Put(BayerProperty_Contrast, m_values.contrastLevel, 0);
        m_pBayer->Put(BayerProperty_BlackLevel, m_values.blackLevel, 0);
    }
    CheckDlgButton(m_hwnd, IDC_DEBUG_PRINT, BST_UNCHECKED);
    ProcessingTimeTraceLevel() = 0;
}

void CBayerPropertyPageBase::OnCommand(int id) {
    if (!m_pBayer) return;
    if (const StageControls* s = StageByBox(id)) {
        // Unticking a box still sends the level, with flag 0.
        m_values.*s->enable = IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED ? 1 : 0;
        EnableWindow(GetDlgItem(m_hwnd, s->slider), m_values.*s->enable == 1);
        m_pBayer->Put(s->code, m_values.*s->level, m_values.*s->enable);
        return;
    }
    // The radio ids 1031 and 1032 double as static text ids on the page without radios, so these
    // lookups must stay behind the flag.
    if (m_variant.hasOrderAndMethod) {
        if (const Choice* c = ChoiceById(kMethods, id)) {
            m_values.method = c->code;
            // The method's code goes out as both property code and value, so each code in kMethods
            // has to be a valid property code too.
            m_pBayer->Put(c->code, c->code, 1);
            return;
        }
        if (const Choice* c = ChoiceById(kOrders, id)) {
            m_values.pixelOrder = c->code;
            m_pBayer->Put(BayerProperty_PixelOrder, c->code, 1);
            return;
        }
    }
    switch (id) {
    case IDC_CC_ENABLE:
        m_values.ccEnable = IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED ? 1 : 0;
        EnableWindow(GetDlgItem(m_hwnd, IDC_APPLY_CC), m_values.ccEnable == 1);
        // The matrix goes first, so that the filter has the edited values before correction is
        // switched on. If an edit is out of range the matrix is held back, but the box state is
        // still sent.
        if (m_variant.ccBoxSendsMatrix && ReadColorCorrectionEditControl()) {
            m_pBayer->put_ColorCorrectionMatrix(m_pColorCorrectionMatrix);
        }
        m_pBayer->Put(BayerProperty_ColorCorrection, 0, m_values.ccEnable);
        break;
    case IDC_DEFAULT:
        RestoreDefaultValues();
        ShowError(false);
        break;
    case IDC_APPLY_CC:
        if (ReadColorCorrectionEditControl()) m_pBayer->put_ColorCorrectionMatrix(m_pColorCorrectionMatrix);
        break;
    case IDC_DEBUG_PRINT:
        // This is a module-wide value that the filter reads on each frame, not a filter property,
        // so RestoreFilter doesn't undo it.
        ProcessingTimeTraceLevel() = IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED ? 1 : 0;
        break;
    default:
        break;
    }
}

void CBayerPropertyPageBase::OnSlider(HWND slider, int code) {
    const StageControls* s = StageBySlider(GetDlgCtrlID(slider));
    if (!s) return;
    // The position is asked from the slider itself, so it is right for every scroll code,
    // including those that carry no position.
    m_values.*s->level = static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    SetDlgItemInt(m_hwnd, s->number, static_cast<UINT>(m_values.*s->level), TRUE);
    // Every step of a drag, and the end of any tracking (drag, key, click beside the thumb).
    if ((code == TB_THUMBTRACK || code == TB_ENDTRACK) && m_pBayer) {
        m_pBayer->Put(s->code, m_values.*s->level, m_values.*s->enable);
    }
}

// The saved numbers are copied to the matrix address before put_ColorCorrectionMatrix is called
// with that same address, which suits both a core that recomputes from its own matrix and one that
// copies what it is given.
void CBayerPropertyPageBase::RestoreFilter() {
    if (!m_pBayer || !m_pColorCorrectionMatrix) return;
    const PageValues& r = LibraryState().restore;
    std::copy(r.matrix.begin(), r.matrix.end(), m_pColorCorrectionMatrix);
    if (m_variant.hasOrderAndMethod) {
        m_pBayer->Put(BayerProperty_PixelOrder, r.pixelOrder, 1);
        m_pBayer->Put(r.method, r.method, 1);
    }
    m_pBayer->Put(BayerProperty_Gamma, r.gammaLevel, r.gammaEnable);
    m_pBayer->Put(BayerProperty_ColorCorrection, 0, r.ccEnable);
    m_pBayer->put_ColorCorrectionMatrix(m_pColorCorrectionMatrix);
    m_pBayer->Put(BayerProperty_Contrast, r.contrastLevel, r.contrastEnable);
    m_pBayer->Put(BayerProperty_BlackLevel, r.blackLevel, r.blackEnable);
}

HRESULT CBayerPropertyPageBase::OnApplyChanges() {
    if (!m_pBayer) return E_POINTER;
    LibraryState().applied = true;
    if (m_variant.hasOrderAndMethod) {
        m_pBayer->Put(BayerProperty_PixelOrder, m_values.pixelOrder, 1);
        m_pBayer->Put(m_values.method, m_values.method, 1);
    }
    m_pBayer->Put(BayerProperty_Gamma, m_values.gammaLevel, m_values.gammaEnable);
    m_pBayer->Put(BayerProperty_ColorCorrection, 0, m_values.ccEnable);
    // The matrix is stored and sent only once all nine edits are valid, so what the callback
    // reports is always the matrix the filter converts with.
    if (m_values.ccEnable == 1 && ReadColorCorrectionEditControl()) {
        m_pBayer->put_ColorCorrectionMatrix(m_pColorCorrectionMatrix);
    }
    // Runs whether or not the edits were read; after a refused edit it passes the last stored
    // matrix. Contrast and black level are resent only afterwards.
    NotifyApplied(m_pColorCorrectionMatrix);
    m_pBayer->Put(BayerProperty_Contrast, m_values.contrastLevel, m_values.contrastEnable);
    m_pBayer->Put(BayerProperty_BlackLevel, m_values.blackLevel, m_values.blackEnable);
    return S_OK;
}

INT_PTR CBayerPropertyPageBase::OnReceiveMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        ShowWindow(GetDlgItem(hwnd, m_variant.rangeHintId), SW_SHOW);
        ShowWindow(GetDlgItem(hwnd, m_variant.errorTextId), SW_HIDE);
        for (int k = 0; k < 9; ++k) {
            HWND edit = GetDlgItem(hwnd, IDC_MATRIX_FIRST + k);
            SetWindowSubclass(edit, MatrixEditProc, static_cast<UINT_PTR>(k), 0);
            // Seven characters are enough for the longest value in range as the page writes it,
            // "-10.000".
            SendMessageW(edit, EM_SETLIMITTEXT, 7, 0);
        }
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        // Filling the controls on activation is no change of the user's.
        if (m_active) SetDirty();
        return 0;
    case WM_HSCROLL:
        // A zero lParam means the dialog's own scroll bar, which has no control window to ask.
        if (lParam) OnSlider(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        if (m_active) SetDirty();
        return 0;
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (id != m_variant.rangeHintId && id != m_variant.errorTextId) return 0;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, id == m_variant.rangeHintId ? kBlue : kRed);
        if (m_boldFont) SelectObject(dc, m_boldFont);
        // The message expects a background brush in return. This one belongs to the system and
        // must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_MENU));
    }
    case WM_DESTROY:
        // RestoreFilter returns at once after OnDisconnect, so the old values come back only if
        // the dialog is destroyed before that.
        if (!LibraryState().applied) RestoreFilter();
        return 0;
    default:
        return 0;
    }
}

}  // namespace ostrel::bayer
