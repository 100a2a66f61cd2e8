// The property-page base without its dialog: site, objects, dirty flag and Apply.
#include <gtest/gtest.h>

#include "ostrel_dshow/property_page.h"

using namespace ostrel::dshow;

namespace {

class CTestPage final : public CBasePropertyPage {
public:
    CTestPage() : CBasePropertyPage(L"Test page", nullptr, 100, 101) {}
    // Gives the test a way to mark the page changed, as a control in the dialog would.
    void Change() { SetDirty(); }
    int connects = 0, disconnects = 0, applies = 0;

protected:
    HRESULT OnConnect(IUnknown*) override { ++connects; return S_OK; }
    HRESULT OnDisconnect() override { ++disconnects; return S_OK; }
    HRESULT OnApplyChanges() override { ++applies; return S_OK; }
};

class CSite final : public ostrel::ComObject<IPropertyPageSite> {
public:
    STDMETHODIMP OnStatusChange(DWORD flags) override { lastStatus = flags; return S_OK; }
    STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
    DWORD lastStatus = 0;
};

}  // namespace

TEST(PropertyPage, SiteObjectsDirtyAndApply) {
    auto* page = new CTestPage();
    IPropertyPage* pp = page;
    ComPtr<CSite> site = ostrel::MakeComObject<CSite>();
    // Null takes a site away, and there is none yet to take.
    EXPECT_EQ(pp->SetPageSite(nullptr), E_UNEXPECTED);
    EXPECT_EQ(pp->SetPageSite(site.Get()), S_OK);
    // The page holds one site at a time, so a second is refused while the first is set.
    EXPECT_EQ(pp->SetPageSite(site.Get()), E_UNEXPECTED);
    EXPECT_EQ(pp->Apply(), E_UNEXPECTED);  // no object yet
    // The site doubles as the page's object, which works because OnConnect ignores what it is
    // given.
    IUnknown* object = site.Get();
    EXPECT_EQ(pp->SetObjects(2, &object), E_UNEXPECTED);
    EXPECT_EQ(pp->SetObjects(1, nullptr), E_POINTER);
    EXPECT_EQ(pp->SetObjects(1, &object), S_OK);
    EXPECT_EQ(page->connects, 1);
    EXPECT_EQ(pp->IsPageDirty(), S_FALSE);
    EXPECT_EQ(pp->Apply(), S_OK);
    EXPECT_EQ(page->applies, 0);  // nothing changed: nothing applied
    page->Change();
    // SetDirty tells the site during the call itself, so the flag can be read straight afterwards.
    EXPECT_EQ(site->lastStatus, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));
    EXPECT_EQ(pp->IsPageDirty(), S_OK);
    EXPECT_EQ(pp->Apply(), S_OK);
    EXPECT_EQ(page->applies, 1);
    EXPECT_EQ(pp->IsPageDirty(), S_FALSE);
    EXPECT_EQ(pp->Show(SW_SHOW), E_UNEXPECTED);  // not activated
    EXPECT_EQ(pp->Deactivate(), E_UNEXPECTED);
    // A count of zero is the disconnect, and here a null array is accepted.
    EXPECT_EQ(pp->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page->disconnects, 1);
    EXPECT_EQ(pp->SetPageSite(nullptr), S_OK);
    // The page held this object both as site and as connected object. A count above 1 would mean
    // it kept one of those references.
    EXPECT_EQ(site->RefCount(), 1);
    // The page came from a plain new, so the reference it started with is given back by hand.
    page->NonDelegatingRelease();
}
