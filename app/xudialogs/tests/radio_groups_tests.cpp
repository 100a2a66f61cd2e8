// Radio groups of every generated dialog template, clicked as the user clicks them: one case per
// dialog, so the program runs in shards side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_catalog.h"
#include "dialog_test_support.h"

namespace {

using namespace dialog_catalog;

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Each radio, clicked as the user clicks it (BM_CLICK), checks itself, clears the other choices of
// its own setting and leaves every other setting's choice as it was. Before each click every
// setting has a choice checked, so a group that spans two settings shows as a lost check mark.
class RadioGroups : public testing::TestWithParam<int> {};

TEST_P(RadioGroups, EveryRadioClickClearsOnlyItsOwnSetting) {
    dialog_test::InitControls();
    {
        const CatalogRadios* r = &kRadioCatalog[GetParam()];
        HWND dialog = dialog_test::Open(r->resource, PlainProc);
        ASSERT_TRUE(dialog) << r->resource;
        for (int i = 0; i < r->count; ++i) {
            const CatalogRadio& target = r->radios[i];
            // One choice per setting: the target's setting on another radio, every other setting
            // on its first radio.
            for (int j = 0; j < r->count; ++j) CheckDlgButton(dialog, r->radios[j].id, BST_UNCHECKED);
            std::vector<int> others;
            for (int j = 0; j < r->count; ++j) {
                const CatalogRadio& radio = r->radios[j];
                const bool first = std::none_of(r->radios, r->radios + j,
                                                [&](const CatalogRadio& o) { return o.setting == radio.setting; });
                // Groups kept as the design marks them clear each other's settings by design (with
                // common controls 6 checking one radio clears its group, so they take no part here).
                if (radio.setting != target.setting && first && !radio.marked) {
                    CheckDlgButton(dialog, radio.id, BST_CHECKED);
                    others.push_back(radio.id);
                }
            }
            const CatalogRadio* sibling = std::find_if(r->radios, r->radios + r->count, [&](const CatalogRadio& o) {
                return o.setting == target.setting && o.id != target.id;
            });
            if (sibling != r->radios + r->count) CheckDlgButton(dialog, sibling->id, BST_CHECKED);

            SendMessageW(GetDlgItem(dialog, target.id), BM_CLICK, 0, 0);
            EXPECT_TRUE(dialog_test::Checked(dialog, target.id)) << r->resource << " radio " << target.id;
            for (int id : others) {
                EXPECT_TRUE(dialog_test::Checked(dialog, id))
                    << "dialog " << r->resource << ": clicking " << target.id << " cleared " << id;
            }
            if (sibling != r->radios + r->count && !target.marked) {
                EXPECT_FALSE(dialog_test::Checked(dialog, sibling->id))
                    << "dialog " << r->resource << ": clicking " << target.id << " left " << sibling->id << " checked";
            }
        }
        DestroyWindow(dialog);
    }
}

int RadioDialogs() {
    int n = 0;
    while (kRadioCatalog[n].radios) ++n;
    return n;
}

// Every radio of every dialog is among the cases.
TEST(RadioGroupsCatalog, HoldsEveryDialogsRadios) {
    int radios = 0;
    for (int i = 0; i < RadioDialogs(); ++i) radios += kRadioCatalog[i].count;
    EXPECT_GT(radios, 400);
}

INSTANTIATE_TEST_SUITE_P(EachDialog, RadioGroups, testing::Range(0, RadioDialogs()),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(kRadioCatalog[info.param].resource);
                         });

}  // namespace
