// The property pages driven in-process (no modal property frame): created by CLSID, given a
// filter, activated in a window of the test, changed through their controls, then applied or
// closed.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/stage_core.h"
#include "bayer_ds_library.h"
#include "bayer_filter10.h"
#include "page_resources.h"
#include "test_support.h"

#include <commctrl.h>
#include <olectl.h>

using namespace bayertest;
using namespace ostrel::bayer;

namespace {

// The least a page needs from its frame: status changes are accepted and dropped, and the other
// requests answer E_NOTIMPL.
class CSite final : public ostrel::ComObject<IPropertyPageSite> {
public:
    STDMETHODIMP OnStatusChange(DWORD) override { return S_OK; }
    STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
};

// The ten arguments of the last callback, as the callee received them.
struct CallbackArgs {
    // Counting the calls lets a test tell a missing callback from a repeated one.
    int calls = 0;
    std::array<int32_t, 9> ints{};
    float* matrix = nullptr;
    std::array<float, 9> matrixValues{};
};
// Global because the registered callback is a plain function pointer with no context argument.
CallbackArgs g_args;

// Copies the nine floats during the call, since the pointer leads to the filter's live matrix and
// may show other values by the time a test looks.
void Record(std::array<int32_t, 9> ints, float* matrix) {
    ++g_args.calls;
    g_args.ints = ints;
    g_args.matrix = matrix;
    if (matrix) std::copy(matrix, matrix + 9, g_args.matrixValues.begin());
}
// The integers are stored by position without naming them, because the two libraries pass their
// enables in different orders and the test is there to check just that.
void Callback8(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
               float* m) {
    Record({a, b, c, d, e, f, g, h, i}, m);
}
void Callback10(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                float* m) {
    Record({a, b, c, d, e, f, g, h, i}, m);
}

// Reads the control's own style bit. IsWindowVisible would answer false for each control here, as
// the parent window is created without WS_VISIBLE.
bool Shown(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

struct PageLibrary {
    const wchar_t* dll;
    CLSID filter;
    CLSID page;
    bool eightBit;
    int errorText;
};
const PageLibrary kPage8 = {L"mosaic8ds.dll", CLSID_BayerFilter, CLSID_BayerPropertyPage, true, IDC_ERROR_TEXT_8};
const PageLibrary kPage10 = {L"mosaic10ds.dll", CLSID_10BitBayerFilter, CLSID_10BitBayerPropertyPage, false,
                             IDC_ERROR_TEXT_10};

// A page shown on a filter, as a property frame would: site, object, activation in a window.
class OpenPage {
public:
    // prepare: what the filter is given before the page connects to it.
    explicit OpenPage(const PageLibrary& lib, std::function<void(IBayerProcess*)> prepare = {}) {
        filter = Create<IBaseFilter>(lib.filter);
        bayer = BayerOf(filter.Get());
        // Must come before SetObjects: the values the page finds when it connects are those it
        // goes back to on cancel.
        if (prepare && bayer) prepare(bayer.Get());
        page = Create<IPropertyPage>(lib.page);
        parent = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP, 0, 0, 700, 800, nullptr, nullptr, nullptr, nullptr);
        // Leaves activated at E_FAIL, so the test stops at its first assertion instead of using a
        // null page.
        if (!page || !filter) return;
        page->SetPageSite(site.Get());
        IUnknown* object = filter.Get();
        page->SetObjects(1, &object);
        RECT rc = {0, 0, 660, 760};
        activated = page->Activate(parent, &rc, FALSE);
        // The page's dialog is the first child of the otherwise empty parent window.
        dialog = GetWindow(parent, GW_CHILD);
    }
    // Close does nothing the second time, so tests may call it early to look at the filter
    // afterwards. The parent goes last because the dialog lives inside it.
    ~OpenPage() { Close(); DestroyWindow(parent); }
    // What the frame does on OK/Cancel: the page goes (WM_DESTROY), then its object and site.
    void Close() {
        if (!page) return;
        page->Deactivate();
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
        // Just the page is released; filter and bayer stay, which lets a test read the settings
        // that remain after closing.
        page.Reset();
    }
    void Click(int id) {
        HWND control = GetDlgItem(dialog, id);
        // BM_CLICK makes the button notify its dialog as a real click does; BM_SETCHECK would
        // change the mark without the page hearing of it.
        SendMessageW(control, BM_CLICK, 0, 0);
    }
    void Check(int id, bool on) {
        // A click toggles the box, so it is sent only when the present state differs from the
        // wanted one.
        if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) != on) Click(id);
    }
    // A drag of the slider ending at `level`.
    void Slide(int id, int level) {
        HWND slider = GetDlgItem(dialog, id);
        // TBM_SETPOS moves the thumb without telling the parent, so the two WM_HSCROLL messages of
        // a drag are sent by hand: the tracking position in the high word, then the end of the
        // drag.
        SendMessageW(slider, TBM_SETPOS, TRUE, level);
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, level), reinterpret_cast<LPARAM>(slider));
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
    }
    std::wstring Text(int id) {
        wchar_t text[64] = {};
        GetDlgItemTextW(dialog, id, text, 64);
        return text;
    }
    std::pair<long, long> Get(long code) {
        long value = -1, flag = -1;
        bayer->Get(code, &value, &flag);
        return {value, flag};
    }
    // Returns a copy, so a matrix saved before a change can be compared with the one after it.
    std::array<float, 9> Matrix() {
        float* m = nullptr;
        bayer->get_ColorCorrectionMatrix(&m);
        std::array<float, 9> out{};
        std::copy(m, m + 9, out.begin());
        return out;
    }

    ComPtr<CSite> site = ostrel::MakeComObject<CSite>();
    ComPtr<IBaseFilter> filter;
    ComPtr<IBayerProcess> bayer;
    ComPtr<IPropertyPage> page;
    HWND parent = nullptr;
    HWND dialog = nullptr;
    HRESULT activated = E_FAIL;
};

class BayerPages : public ComTest {
protected:
    // Each library has its own callback slot, so both are registered, and the record is cleared of
    // what an earlier test left.
    void SetUp() override {
        ComTest::SetUp();
        g_args = {};
        DllEntry<RegisterBayerPropertyPageCBFn>(kPage8.dll, 2)(Callback8);
        DllEntry<Register10BitBayerPropertyPageCBFn>(kPage10.dll, 2)(Callback10);
    }
    void TearDown() override {
        // The slots are static in the libraries and can outlast the test; clearing them keeps
        // later pages from calling into this record.
        DllEntry<RegisterBayerPropertyPageCBFn>(kPage8.dll, 2)(nullptr);
        DllEntry<Register10BitBayerPropertyPageCBFn>(kPage10.dll, 2)(nullptr);
        ComTest::TearDown();
    }
};

}  // namespace

// Sets the same controls on both pages and compares the raw argument order each callback receives.
// Contrast is the one enable left off, so its position gives the order away.
TEST_F(BayerPages, ApplyCallsEachLibrarysCallbackInItsOwnOrder) {
    for (const PageLibrary& lib : {kPage8, kPage10}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        // Both libraries write to the same record, so it is reset for each.
        g_args = {};
        OpenPage p(lib);
        ASSERT_EQ(p.activated, S_OK);
        ASSERT_NE(p.dialog, nullptr);
        p.Check(IDC_GAMMA_ENABLE, true);
        p.Slide(IDC_GAMMA_SLIDER, 7);
        EXPECT_EQ(p.Text(IDC_GAMMA_VALUE), L"7");
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(7L, 1L));  // live
        p.Check(IDC_BLACK_ENABLE, true);
        p.Slide(IDC_BLACK_SLIDER, 3);
        p.Check(IDC_CONTRAST_ENABLE, false);
        p.Check(IDC_CC_ENABLE, true);
        if (lib.eightBit) {
            p.Click(IDC_ORDER_GB);
            p.Click(IDC_METHOD_AHD);
            EXPECT_EQ(p.Get(BayerProperty_PixelOrder).first, BayerPixelOrder_GBRG);
        }
        ASSERT_EQ(p.page->IsPageDirty(), S_OK);
        ASSERT_EQ(p.page->Apply(), S_OK);
        ASSERT_EQ(g_args.calls, 1);
        float* filterMatrix = nullptr;
        p.bayer->get_ColorCorrectionMatrix(&filterMatrix);
        // The very pointer is compared, not just the values: the callback gets the filter's own
        // matrix.
        EXPECT_EQ(g_args.matrix, filterMatrix);
        // The contrast slider is not touched, so its level is read from the filter instead of
        // being written down here.
        const int contrastLevel = static_cast<int>(p.Get(BayerProperty_Contrast).first);
        if (lib.eightBit) {
            // gamma, contrast, black level enables, then the colour-correction enable.
            EXPECT_EQ(g_args.ints, (std::array<int32_t, 9>{1, 0, 1, 1, BayerPixelOrder_GBRG, BayerInterpolation_AHD, 7,
                                                           contrastLevel, 3}));
        } else {
            // Here the colour-correction enable comes second, which moves the zero for contrast
            // from second to third place. Pixel order and method are passed as 0.
            EXPECT_EQ(g_args.ints, (std::array<int32_t, 9>{1, 1, 0, 1, 0, 0, 7, contrastLevel, 3}));
        }
        // Applied: closing keeps the values.
        p.Close();
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(7L, 1L));
    }
}

// Live edits reach the filter at once, so closing without Apply has to put back what the page
// found when it connected.
TEST_F(BayerPages, CancelRestoresTheFiltersValues) {
    for (const PageLibrary& lib : {kPage8, kPage10}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        // Gamma is set to 2 before the page sees the filter, so a correct restore must give 2 and
        // not the Default button's 4.
        OpenPage p(lib, [](IBayerProcess* bayer) { bayer->Put(BayerProperty_Gamma, 2, 1); });
        ASSERT_EQ(p.activated, S_OK);
        const auto matrix = p.Matrix();
        p.Slide(IDC_GAMMA_SLIDER, 8);
        p.Check(IDC_CC_ENABLE, true);
        SetDlgItemTextW(p.dialog, IDC_MATRIX_FIRST, L"3.5");
        // Edited matrix text takes effect through this button, unlike the sliders, which act while
        // being dragged.
        p.Click(IDC_APPLY_CC);
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(8L, 1L));
        EXPECT_FLOAT_EQ(p.Matrix()[0], 3.5f);
        p.Close();  // no Apply
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(2L, 1L));
        EXPECT_EQ(p.Matrix(), matrix);
        // A cancelled page must not report to the application.
        EXPECT_EQ(g_args.calls, 0);
    }
}

// The button behaves differently in the two libraries: the 8-bit page sends the defaults to the
// filter straight away, the 10-bit page mostly just resets its controls. Each block closes its
// page before the next one opens.
TEST_F(BayerPages, DefaultButton) {
    {
        OpenPage p(kPage8);
        ASSERT_EQ(p.activated, S_OK);
        p.Check(IDC_GAMMA_ENABLE, true);
        p.Click(IDC_ORDER_BG);
        p.Click(IDC_METHOD_BILINEAR);
        p.Click(IDC_DEFAULT);
        // Enabled or chosen differently just before, so these values can come only from the
        // button.
        EXPECT_EQ(p.Get(BayerProperty_PixelOrder).first, BayerPixelOrder_GRBG);
        EXPECT_EQ(p.Get(BayerProperty_NearestNeighbour).second, 1);
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(4L, 0L));
        EXPECT_EQ(p.Get(BayerProperty_ColorCorrection).second, 0);
        EXPECT_EQ(p.Get(BayerProperty_Contrast), std::make_pair(2L, 0L));
        EXPECT_EQ(p.Get(BayerProperty_BlackLevel), std::make_pair(1L, 0L));
        EXPECT_EQ(p.Matrix(), (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        EXPECT_EQ(p.Text(IDC_MATRIX_FIRST), L"1.000");
        EXPECT_EQ(IsDlgButtonChecked(p.dialog, IDC_ORDER_GR), BST_CHECKED);
    }
    {
        OpenPage p(kPage10);
        ASSERT_EQ(p.activated, S_OK);
        p.Check(IDC_GAMMA_ENABLE, true);
        p.Slide(IDC_GAMMA_SLIDER, 6);
        p.Check(IDC_CC_ENABLE, true);
        p.Click(IDC_DEFAULT);
        // Only the colour-correction enable reaches the filter now; the rest waits for Apply.
        EXPECT_EQ(p.Get(BayerProperty_ColorCorrection).second, 0);
        EXPECT_EQ(p.Get(BayerProperty_Gamma), std::make_pair(6L, 1L));
        EXPECT_EQ(p.Matrix(), ostrel::bayer::kStageProfile16Bit.builtInMatrix);
        // The controls already show the default of 4 and an empty box while the filter still holds
        // 6 with flag 1.
        EXPECT_EQ(p.Text(IDC_GAMMA_VALUE), L"4");
        EXPECT_EQ(IsDlgButtonChecked(p.dialog, IDC_GAMMA_ENABLE), BST_UNCHECKED);
    }
}

// The matrix is taken as a whole or not at all: one bad entry must also keep the valid 0.5 beside
// it from reaching the filter.
TEST_F(BayerPages, OutOfRangeMatrixShowsTheErrorAndChangesNothing) {
    for (const PageLibrary& lib : {kPage8, kPage10}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        OpenPage p(lib);
        ASSERT_EQ(p.activated, S_OK);
        p.Check(IDC_CC_ENABLE, true);
        // Read after the enable was switched on, so any change that switch makes is not blamed on
        // the rejected matrix.
        const auto before = p.Matrix();
        SetDlgItemTextW(p.dialog, IDC_MATRIX_FIRST + 1, L"0.5");  // valid, before the bad one
        SetDlgItemTextW(p.dialog, IDC_MATRIX_FIRST + 4, L"12");   // as if pasted
        p.Click(IDC_APPLY_CC);
        EXPECT_TRUE(Shown(p.dialog, lib.errorText));
        EXPECT_EQ(p.Text(lib.errorText), L"Invalid input - Value out of bounds");
        EXPECT_EQ(p.Matrix(), before);
        // Apply reports the matrix the filter really has, not the rejected edits.
        p.Check(IDC_GAMMA_ENABLE, true);
        ASSERT_EQ(p.page->Apply(), S_OK);
        ASSERT_EQ(g_args.calls, 1);
        // Uses the values copied during the callback, so later changes to the matrix cannot hide a
        // wrong report.
        EXPECT_EQ(g_args.matrixValues, before);
        g_args = {};
        // A valid set hides the error; an empty edit reads as 0 and is rewritten.
        SetDlgItemTextW(p.dialog, IDC_MATRIX_FIRST + 4, L"-9.5");
        SetDlgItemTextW(p.dialog, IDC_MATRIX_FIRST + 8, L"");
        p.Click(IDC_APPLY_CC);
        EXPECT_FALSE(Shown(p.dialog, lib.errorText));
        // The 0.5 typed before the rejected attempt is still in its edit and goes through now that
        // the whole set is valid.
        EXPECT_FLOAT_EQ(p.Matrix()[1], 0.5f);
        EXPECT_FLOAT_EQ(p.Matrix()[4], -9.5f);
        EXPECT_EQ(p.Matrix()[8], 0.0f);
        EXPECT_EQ(p.Text(IDC_MATRIX_FIRST + 8), L"0.000");
    }
}

// Feeds keys one at a time and checks what the edit keeps, since the limit is enforced during
// typing and not just when the matrix is applied.
TEST_F(BayerPages, TypingKeepsMatrixValuesWithinRange) {
    struct Row {
        const wchar_t* keys;
        const wchar_t* text;
    };
    // In 15 the 5 is dropped because 15 is too large. 105 ends as "10." with a point nobody typed
    // and without the 5. A second minus sign, a second point and a letter are dropped while the
    // keys after them still count, so 1.2.3 becomes 1.23.
    const Row rows[] = {{L"15", L"1"}, {L"105", L"10."}, {L"-25", L"-2"}, {L"-105", L"-10."}, {L"2.5", L"2.5"},
                        {L"--1", L"-1"}, {L"1.2.3", L"1.23"}, {L"a1", L"1"}};
    OpenPage p(kPage8);
    ASSERT_EQ(p.activated, S_OK);
    HWND edit = GetDlgItem(p.dialog, IDC_MATRIX_FIRST);
    for (const Row& row : rows) {
        SetWindowTextW(edit, L"");
        for (const wchar_t* k = row.keys; *k; ++k) {
            // A position past the end puts the caret behind the last character, so the next key is
            // appended even if the page has just rewritten the text.
            SendMessageW(edit, EM_SETSEL, 32, 32);
            SendMessageW(edit, WM_CHAR, *k, 0);
        }
        EXPECT_EQ(p.Text(IDC_MATRIX_FIRST), row.text) << std::string(row.keys, row.keys + wcslen(row.keys));
    }
}

// Pages made through the ordinal are not reference counted by their caller, so they are deleted
// directly, through the BayerLibraryObject base.
TEST_F(BayerPages, Ordinal1PagesHaveNoOuterUnknownAndAreDeletedByTheCaller) {
    for (const PageLibrary& lib : {kPage8, kPage10}) {
        HRESULT hr = S_OK;
        BayerLibraryObject* page = DllEntry<GetClassObjectFn>(lib.dll, 1)(&hr);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(hr, S_OK);
        delete page;
    }
    // In this module's copy of the 10-bit library: the page factory is handed an outer unknown,
    // and the page of the ordinal afterwards still owns itself.
    ComPtr<CSite> outer = ostrel::MakeComObject<CSite>();
    ostrel::dshow::CUnknown* aggregated = CreatePage<C10BitBayerProperty>(outer.Get(), nullptr);
    ASSERT_NE(aggregated, nullptr);
    EXPECT_EQ(aggregated->GetOwner(), static_cast<IUnknown*>(outer.Get()));
    // An ordinary Release on an aggregated object goes to the outer unknown; the non-delegating
    // one drops the page's own count.
    aggregated->NonDelegatingRelease();  // the creator's reference: the page goes
    HRESULT hr = S_OK;
    BayerLibraryObject* object = CreatePageOutsideCom<C10BitBayerProperty>(&hr);
    auto* page = dynamic_cast<C10BitBayerProperty*>(object);
    ASSERT_NE(page, nullptr);
    // Without an outer unknown, the owner is the page's own non-delegating interface. A different
    // pointer would mean the outer object of the page before had leaked into this one.
    EXPECT_EQ(page->GetOwner(), reinterpret_cast<IUnknown*>(static_cast<ostrel::dshow::INonDelegatingUnknown*>(page)));
    delete object;
}

// The three level sliders of both pages run from 1 to 9, read from the controls themselves, and
// a drag to either end reaches the filter with that level.
TEST_F(BayerPages, LevelSlidersRunFromOneToNine) {
    for (const PageLibrary& lib : {kPage8, kPage10}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        OpenPage p(lib);
        ASSERT_EQ(p.activated, S_OK);
        // Ties each enable box to its slider, its number label and the property it drives, so a
        // slider wired to the wrong property fails.
        const struct {
            int box, slider, number;
            long property;
        } levels[] = {{IDC_GAMMA_ENABLE, IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, BayerProperty_Gamma},
                      {IDC_CONTRAST_ENABLE, IDC_CONTRAST_SLIDER, IDC_CONTRAST_VALUE, BayerProperty_Contrast},
                      {IDC_BLACK_ENABLE, IDC_BLACK_SLIDER, IDC_BLACK_VALUE, BayerProperty_BlackLevel}};
        for (const auto& l : levels) {
            SCOPED_TRACE(l.slider);
            EXPECT_EQ(SendDlgItemMessageW(p.dialog, l.slider, TBM_GETRANGEMIN, 0, 0), 1);
            EXPECT_EQ(SendDlgItemMessageW(p.dialog, l.slider, TBM_GETRANGEMAX, 0, 0), 9);
            // The box is ticked first because the pairs below expect flag 1 along with the level.
            p.Check(l.box, true);
            // The upper end comes first so that the drag to 1 is a real change even for a level
            // that starts at 1.
            p.Slide(l.slider, 9);
            EXPECT_EQ(p.Get(l.property), std::make_pair(9L, 1L));
            EXPECT_EQ(p.Text(l.number), L"9");
            p.Slide(l.slider, 1);
            EXPECT_EQ(p.Get(l.property), std::make_pair(1L, 1L));
            EXPECT_EQ(p.Text(l.number), L"1");
        }
    }
}
