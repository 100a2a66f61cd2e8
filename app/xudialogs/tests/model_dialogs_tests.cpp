// The model dialog procedures: the table that maps each camera type to its procedure and dialog
// (checked against the list written out here, independently of the generated table), and every
// engine-run procedure opening its template and closing again while its feature table is empty.
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "dialog_test_support.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/sensor_setting.h"

namespace {

using namespace xudialogs;

struct Expected {
    int type;
    int resource;
    const wchar_t* procedure;
};

// Camera type -> dialog resource and procedure, as the product's dialog list gives them.
const Expected kExpected[] = {
    {0, 141, L"ExtensionUnitProcTopaz"},       {1, 142, L"SensorSettingProc"},
    {2, 137, L"ExtensionUnitProcAzurite"},     {3, 137, L"ExtensionUnitProcAzurite"},
    {4, 143, L"ExtensionUnitProcBarite"},      {5, 145, L"ExtensionUnitProcOlivine"},
    {6, 147, L"ExtensionUnitProcPeridot"},     {7, 148, L"ExtensionUnitProcGalena"},
    {8, 156, L"ExtensionUnitProcNephrite"},    {9, 165, L"ExtensionUnitProcStereo"},
    {10, 153, L"ExtensionUnitProcAgate"},      {11, 166, L"ExtensionUnitProcXenotime"},
    {12, 162, L"ExtensionUnitProcKyanite"},    {13, 170, L"ExtensionUnitProcBeryl"},
    {14, 169, L"ExtensionUnitProcJasper"},     {15, 151, L"ExtensionUnitProcIolite"},
    {16, 168, L"ExtensionUnitProcUnakite"},    {17, 1932, L"ExtensionUnitProcDovran"},
    {18, 167, L"ExtensionUnitProcZoisite"},    {19, 162, L"ExtensionUnitProcTourmaline"},
    {20, 176, L"ExtensionUnitProcQuartzite"},  {21, 173, L"ExtensionUnitProcMagnetite"},
    {22, 165, L"ExtensionUnitProcStereo"},     {23, 1934, L"ExtensionUnitProcRutile"},
    {24, 162, L"ExtensionUnitProcLazurite"},   {25, 166, L"ExtensionUnitProcZircon"},
    {27, 197, L"ExtensionUnitProcRhodonite"},  {28, 198, L"ExtensionUnitProcDolomite"},
    {29, 1935, L"ExtensionUnitProcRealgar"},   {30, 1936, L"ExtensionUnitProcJadeite"},
    {32, 1937, L"ExtensionUnitProcEpidote"},   {33, 166, L"ExtensionUnitProcBasalt"},
    {34, 1938, L"ExtensionUnitProcVariscite"}, {35, 1939, L"ExtensionUnitProcMarcasite"},
    {36, 1939, L"ExtensionUnitProcCinnabar"},  {38, 1940, L"ExtensionUnitProcHematite"},
    {39, 206, L"ExtensionUnitProcHalite"},     {40, 204, L"ExtensionUnitProcPrehnite"},
    {41, 211, L"ExtensionUnitProcDiopside"},   {42, 207, L"ExtensionUnitProcOrpiment"},
    {43, 212, L"ExtensionUnitProcEnstatite"},  {44, 208, L"ExtensionUnitProcRhyolite"},
    {45, 214, L"ExtensionUnitProcFluorite"},   {46, 215, L"ExtensionUnitProcBarcode"},
    {47, 216, L"ExtensionUnitProcAndesite"},   {48, 217, L"ExtensionUnitProcGarnet"},
    {49, 219, L"ExtensionUnitProcWulfenite"},  {50, 221, L"ExtensionUnitProcSpinel"},
};

TEST(ModelDialogTable, EveryCameraTypeHasItsDialogAndProcedure) {
    for (const Expected& e : kExpected) {
        const DialogProcedureEntry* entry = FindDialogProcedure(e.type);
        ASSERT_NE(entry, nullptr) << "type " << e.type;
        EXPECT_EQ(entry->resource, e.resource) << "type " << e.type;
        EXPECT_STREQ(entry->procedureName, e.procedure) << "type " << e.type;
        ASSERT_NE(entry->procedure, nullptr);
    }
    EXPECT_EQ(FindDialogProcedure(1)->procedure, &SensorSettingProc);
}

TEST(ModelDialogTable, TypesWithoutADialogHaveNoEntry) {
    for (int type : {-1, 26, 31, 37, 51, 1000}) EXPECT_EQ(FindDialogProcedure(type), nullptr) << type;
}

TEST(ModelDialogTable, OneProcedurePerModelAndSharedDesignsShareTheirTemplate) {
    std::set<DLGPROC> procedures;
    for (const Expected& e : kExpected) procedures.insert(FindDialogProcedure(e.type)->procedure);
    EXPECT_EQ(procedures.size(), 46u);  // 45 engine-run models and the sensor register tool
    EXPECT_EQ(FindDialogProcedure(9)->procedure, FindDialogProcedure(22)->procedure);
    EXPECT_EQ(FindDialogProcedure(2)->procedure, FindDialogProcedure(3)->procedure);
    EXPECT_NE(FindDialogProcedure(12)->procedure, FindDialogProcedure(19)->procedure);
    EXPECT_EQ(FindDialogProcedure(12)->resource, FindDialogProcedure(19)->resource);
}

class ModelDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override { ostrel_fakes::Reset(); }
};

// Every dialog opens on a camera that answers nothing, and opening only reads: no Set export runs
// before the user acts (a model without features reads nothing at all). The sensor register tool
// has tests of its own; the Dovran, Rutile and Rhyolite dialogs keep no handle in g_hExtensionUnitDlg.
const std::set<int> kOwnHandle = {17, 23, 44};

TEST_F(ModelDialogs, EveryEngineRunDialogOpensOnASilentCameraAndOnlyReads) {
    int opened = 0;
    for (const Expected& e : kExpected) {
        if (e.type == 1) continue;
        g_hExtensionUnitDlg = nullptr;
        const DialogProcedureEntry* entry = FindDialogProcedure(e.type);
        HWND dialog = dialog_test::Open(entry->resource, entry->procedure);
        ASSERT_TRUE(dialog) << "type " << e.type << " error " << GetLastError();
        EXPECT_EQ(g_hExtensionUnitDlg, kOwnHandle.count(e.type) ? nullptr : dialog) << "type " << e.type;
        ++opened;
        DestroyWindow(dialog);
    }
    EXPECT_EQ(opened, static_cast<int>(sizeof(kExpected) / sizeof(kExpected[0])) - 1);
    // Topaz and Nephrite read the firmware version at opening: it decides whether they offer the flash.
    for (const std::string& call : ostrel_fakes::Log())
        EXPECT_TRUE(call.rfind("Get", 0) == 0 || call == "ReadFirmwareVersion()") << call;
}

// A modal run ended the way a person ends it: the posted click or close arrives inside the
// dialog's own loop.
DLGPROC g_innerProc = nullptr;
int g_closeControl = 0;

INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (g_closeControl)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_closeControl, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_closeControl)));
        else
            PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    return g_innerProc(dialog, message, wParam, lParam);
}

INT_PTR RunModalAndClose(const DialogProcedureEntry* entry, int closeControl) {
    g_innerProc = entry->procedure;
    g_closeControl = closeControl;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(entry->resource), nullptr, ClosingProc, 0);
}

TEST_F(ModelDialogs, CloseButtonAndCloseBoxEndTheModalDialog) {
    const struct {
        int type, closeControl;
    } cases[] = {{2, 1101}, {4, 1196}, {5, 1216}, {6, 1287}, {8, 1220}, {0, 1166}, {16, 1527}, {46, 0}, {17, 0}, {12, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunModalAndClose(FindDialogProcedure(c.type), c.closeControl), IDOK) << "type " << c.type;
    }
}

// The flash, torch and GPIO dialogs of Olivine, Peridot and Nephrite have no close box and ignore
// Alt+F4 (WM_CLOSE) and Escape: only their Close button ends them. Garnet ends on WM_CLOSE.
TEST_F(ModelDialogs, OnlyTheirCloseButtonEndsTheFlashTorchAndGpioDialogs) {
    const struct {
        int type, closeControl;
        bool survives;
    } cases[] = {{5, 1216, true}, {6, 1287, true}, {8, 1220, true}, {48, 0, false}};
    for (const auto& c : cases) {
        const DialogProcedureEntry* entry = FindDialogProcedure(c.type);
        ASSERT_NE(entry, nullptr);
        bool survived = false;
        EXPECT_EQ(dialog_test::RunCloseAttempts(entry->resource, entry->procedure, c.closeControl, &survived), IDOK)
            << "type " << c.type;
        EXPECT_EQ(survived, c.survives) << "type " << c.type;
    }
}

// WM_INITDIALOG leaves the focus to the system (TRUE) or not (FALSE), per dialog: Garnet,
// Fluorite and the stereo cameras (9, 22) return FALSE; Diopside and Rhodonite TRUE.
TEST_F(ModelDialogs, InitDialogResultIsEachDialogsOwn) {
    const struct {
        int type;
        INT_PTR result;
    } cases[] = {{48, FALSE}, {45, FALSE}, {9, FALSE}, {22, FALSE}, {41, TRUE}, {27, TRUE}};
    for (const auto& c : cases) {
        const DialogProcedureEntry* entry = FindDialogProcedure(c.type);
        ASSERT_NE(entry, nullptr);
        HWND dialog = dialog_test::Open(entry->resource, entry->procedure);
        ASSERT_TRUE(dialog) << c.type;
        EXPECT_EQ(entry->procedure(dialog, WM_INITDIALOG, 0, 0), c.result) << "type " << c.type;
        DestroyWindow(dialog);
    }
}

}  // namespace
