// Every generated dialog template opens, and every control of its table is there with the class
// its kind calls for.
#include <gtest/gtest.h>

#include <string>

#include "dialog_catalog.h"
#include "dialog_test_support.h"

namespace {

using namespace dialog_catalog;

// Opens the dialogs as real windows and inspects the controls Windows made from the templates. One
// test walks kDialogCatalog and checks that each listed id exists and has the window class ClassOf
// gives for its kind. The other opens four dialogs by resource id and checks chosen texts and
// style bits. Both call InitControls before the first dialog, and both use a procedure that
// handles nothing, so what they see comes from the template alone.
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Push buttons, check boxes, radio buttons and group boxes share the Windows class "Button" and
// differ by style, so the kinds not named here fall to the default. A new kind with another window
// class needs its own case.
const wchar_t* ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label: return L"Static";
    case ControlKind::Edit: return L"Edit";
    case ControlKind::Combo: return L"ComboBox";
    case ControlKind::Trackbar: return L"msctls_trackbar32";
    default: return L"Button";
    }
}

TEST(DialogTemplates, EveryDialogHasEveryControlOfItsTable) {
    dialog_test::InitControls();
    const int dialogs = static_cast<int>(sizeof(kDialogCatalog) / sizeof(kDialogCatalog[0]));
    // The fixed count makes a dialog dropped from the catalog fail here; the loop alone would just
    // run shorter.
    EXPECT_EQ(dialogs, 42);
    for (const CatalogDialog& d : kDialogCatalog) {
        HWND dialog = dialog_test::Open(d.resource, PlainProc);
        ASSERT_TRUE(dialog) << d.resource << " " << GetLastError();
        for (int i = 0; i < d.count; ++i) {
            HWND control = GetDlgItem(dialog, d.controls[i].id);
            ASSERT_TRUE(control) << "dialog " << d.resource << " control " << d.controls[i].id;
            wchar_t cls[64] = {};
            GetClassNameW(control, cls, 64);
            // Window class names ignore case in Windows, so the comparison does too.
            EXPECT_EQ(_wcsicmp(cls, ClassOf(d.controls[i].kind)), 0)
                << "dialog " << d.resource << " control " << d.controls[i].id;
        }
        DestroyWindow(dialog);
    }
}

TEST(DialogTemplates, TextsAndStylesComeThrough) {
    dialog_test::InitControls();
    HWND agate = dialog_test::Open(153, PlainProc);
    ASSERT_TRUE(agate);
    EXPECT_EQ(dialog_test::Text(agate, 1820), L"Value (8000 to 1000000\u00b5s)");
    EXPECT_EQ(dialog_test::Text(agate, 1337), L" Scene Mode ");
    wchar_t caption[64] = {};
    GetWindowTextW(agate, caption, 64);
    EXPECT_STREQ(caption, L"Extension Unit");
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(agate, 1821), GWL_STYLE) & ES_NUMBER);
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(agate, 1785), GWL_STYLE) & CBS_SORT);
    EXPECT_TRUE(GetWindowLongW(agate, GWL_STYLE) & WS_SYSMENU);
    DestroyWindow(agate);

    HWND olivine = dialog_test::Open(145, PlainProc);
    ASSERT_TRUE(olivine);
    GetWindowTextW(olivine, caption, 64);
    EXPECT_STREQ(caption, L"ExtensionUnit");
    // Paired with the system menu check on dialog 153: the style has to differ between the two
    // templates.
    EXPECT_FALSE(GetWindowLongW(olivine, GWL_STYLE) & WS_SYSMENU);
    DestroyWindow(olivine);

    HWND hematite = dialog_test::Open(1940, PlainProc);
    ASSERT_TRUE(hematite);
    EXPECT_FALSE(GetWindowLongW(GetDlgItem(hematite, 2340), GWL_STYLE) & CBS_SORT);
    DestroyWindow(hematite);

    HWND sensor = dialog_test::Open(142, PlainProc);
    ASSERT_TRUE(sensor);
    EXPECT_FALSE(GetWindowLongW(GetDlgItem(sensor, 1042), GWL_STYLE) & ES_NUMBER);  // hex digits
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(sensor, 1064), GWL_STYLE) & ES_READONLY);
    DestroyWindow(sensor);
}

}  // namespace
