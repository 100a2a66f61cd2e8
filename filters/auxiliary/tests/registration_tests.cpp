// Each filter library registers and unregisters itself (twice in a row), and its filter is
// created through CoCreateInstance with its custom interface.
#include <gtest/gtest.h>

#include <dshow.h>

#include <string>

#include "ostrel/com_object.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_testing/aggregating_outer.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/registered_servers.h"
#include "ostrel_testing/registration_keys.h"

using namespace ostrel::aux;
using namespace ostrel::testing;
using ostrel::ComPtr;

namespace {

// What one library must leave in the registry: its file name, its class and its display name. The
// same name is expected under the CLSID key and in the filter mapper's entry.
struct FilterInfo {
    const wchar_t* dll;
    CLSID clsid;
    const wchar_t* name;
};

// Names are compared character by character, so the leading space in the rgbviewds entry counts.
// The irsplitds and irviewds entries share one name, and only the CLSID tells them apart.
const FilterInfo kFilters[] = {
    {L"irsplitds.dll", CLSID_IRSplitFilter, L"IRandRGBTransformFilter"},
    {L"weaveds.dll", CLSID_DeinterlacerFilter, L"Zelkor Deinterlacer Filter"},
    {L"dualds.dll", CLSID_StereoFilter, L"dualds"},
    {L"irviewds.dll", CLSID_IRViewFilter, L"IRandRGBTransformFilter"},
    {L"rgbviewds.dll", CLSID_RGBViewFilter, L" RGBDataFilter"},
    {L"mono8ds.dll", CLSID_Gray8Filter, L"8Bit Gray Scale Transform Filter"},
    {L"mono16ds.dll", CLSID_Gray16Filter, L"16Bit Gray Scale Transform Filter"},
};

// Every library of this test is registered in the test's own prefix before the first test, so
// tests can create the filters by CLSID in any order.
const auto* const g_registered = RegisterServersBeforeTests(
    {L"irsplitds.dll", L"weaveds.dll", L"dualds.dll", L"irviewds.dll", L"rgbviewds.dll", L"mono8ds.dll", L"mono16ds.dll"});

}  // namespace

// Calls the registration entry points of each library directly and reads the registry after each
// pair of calls. The second call of a pair meets the state left by the first, so it must accept
// keys that already exist or are already gone.
TEST(FilterRegistration, RegistersAndUnregistersTwiceInARow) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const FilterInfo& f : kFilters) {
        // Copying the wide characters one by one into a narrow string is enough here, as the file
        // names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(f.dll, f.dll + wcslen(f.dll)));
        auto reg = DllEntry<ServerEntryFn>(f.dll, "DllRegisterServer");
        auto unreg = DllEntry<ServerEntryFn>(f.dll, "DllUnregisterServer");
        ASSERT_TRUE(reg && unreg);
        const std::wstring clsidKey = L"CLSID\\" + GuidText(f.clsid);

        EXPECT_EQ(reg(), S_OK);
        EXPECT_EQ(reg(), S_OK);
        std::wstring text;
        // A null value name reads the default value of the key, which for a CLSID key is the
        // display name.
        ASSERT_TRUE(ReadClassesRootString(clsidKey, nullptr, &text));
        EXPECT_EQ(text, f.name);
        ASSERT_TRUE(ReadClassesRootString(clsidKey + L"\\InprocServer32", nullptr, &text));
        // A search and not an equality test, because the stored path may have a directory in front
        // of the file name.
        EXPECT_NE(text.find(f.dll), std::wstring::npos);
        ASSERT_TRUE(ReadClassesRootString(clsidKey + L"\\InprocServer32", L"ThreadingModel", &text));
        EXPECT_EQ(text, L"Both");
        // The filter mapper's entry: name and merit (the second DWORD of the filter data).
        ASSERT_TRUE(ReadClassesRootString(FilterInstanceKey(f.clsid), L"FriendlyName", &text));
        EXPECT_EQ(text, f.name);
        BYTE data[512] = {};
        // Holds the capacity on the way in and the size read on the way out. Data longer than 512
        // bytes or of another registry type makes the call fail, and the test stops before it
        // reads the merit.
        DWORD bytes = sizeof(data);
        ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, FilterInstanceKey(f.clsid).c_str(), L"FilterData", RRF_RT_REG_BINARY,
                               nullptr, data, &bytes),
                  ERROR_SUCCESS);
        DWORD merit = 0;
        // The merit lies at bytes 4 to 7 of the data. It is copied out because a byte array
        // promises no alignment for a DWORD.
        memcpy(&merit, data + 4, 4);
        EXPECT_EQ(merit, 0x400000u);

        EXPECT_EQ(unreg(), S_OK);
        EXPECT_EQ(unreg(), S_OK);
        // Both the class key and the filter mapper's entry have to go; a leftover mapper entry
        // would still list a filter that can no longer be created.
        EXPECT_FALSE(ClassesRootKeyExists(clsidKey));
        EXPECT_FALSE(ClassesRootKeyExists(FilterInstanceKey(f.clsid)));
        // Registered again for the tests that create the filters by CLSID.
        EXPECT_EQ(reg(), S_OK);
    }
    CoUninitialize();
}

TEST(FilterRegistration, EveryFilterIsCreatedByClsid) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const FilterInfo& f : kFilters) {
        ComPtr<IBaseFilter> filter;
        // No library is named here: COM finds it through the registered CLSID, so this fails if
        // the registration is missing or points elsewhere.
        ASSERT_EQ(CoCreateInstance(f.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.PutVoid()), S_OK);
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, f.clsid);
        ComPtr<IEnumPins> pins;
        ASSERT_EQ(filter->EnumPins(pins.Put()), S_OK);
        IPin* got[3] = {};
        ULONG n = 0;
        // Three pins are requested from a filter that should have two. S_FALSE with a count of 2
        // therefore proves there is no third, which asking for two would not show.
        EXPECT_EQ(pins->Next(3, got, &n), S_FALSE);
        EXPECT_EQ(n, 2u);
        // Next returns each pin with a reference, and these raw pointers have to give it back by
        // hand.
        for (ULONG i = 0; i < n; ++i) got[i]->Release();
    }
    CoUninitialize();
}

TEST(FilterRegistration, CustomInterfaces) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IBaseFilter> split;
    ASSERT_EQ(CoCreateInstance(CLSID_IRSplitFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, split.PutVoid()),
              S_OK);
    ComPtr<CustomIRModeControl> mode;
    ASSERT_EQ(split->QueryInterface(IID_CustomIRModeControl, mode.PutVoid()), S_OK);
    EXPECT_EQ(mode->SetIRMode(3), S_OK);
    // The interface belongs to the filter: it leads back to IBaseFilter.
    ComPtr<IBaseFilter> back;
    EXPECT_EQ(mode->QueryInterface(IID_IBaseFilter, back.PutVoid()), S_OK);
    // Both pointers come from the same object through the same interface, so they are expected to
    // be equal. A separate helper object behind the mode interface would fail here.
    EXPECT_EQ(back.Get(), split.Get());

    ComPtr<IBaseFilter> ir, rgb;
    ASSERT_EQ(CoCreateInstance(CLSID_IRViewFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, ir.PutVoid()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_RGBViewFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, rgb.PutVoid()), S_OK);
    ComPtr<IRModeControlWulfenite> irControl;
    ComPtr<RGBModeControlWulfenite> rgbControl;
    ASSERT_EQ(ir->QueryInterface(IID_IRModeControlWulfenite, irControl.PutVoid()), S_OK);
    ASSERT_EQ(rgb->QueryInterface(IID_RGBModeControlWulfenite, rgbControl.PutVoid()), S_OK);
    // S_OK does not mean that the size was adopted: the negotiation tests show that 1280x720 is
    // answered this way and changes nothing.
    EXPECT_EQ(irControl->SetCurrentResolution(1280, 720), S_OK);
    EXPECT_EQ(rgbControl->SetCurrentResolution(4440, 2160), S_OK);
    // Each filter offers its own custom interface and refuses the others' (irsplitds and irviewds
    // share one IID).
    EXPECT_TRUE(OffersInterfaces(mode.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, IID_CustomIRModeControl},
                                 {IID_RGBModeControlWulfenite, IID_IPersistStream, IID_ISpecifyPropertyPages}));
    // The two view filters are checked against each other: each must refuse the control interface
    // of its counterpart.
    EXPECT_TRUE(OffersInterfaces(irControl.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IPersist, IID_IRModeControlWulfenite},
                                 {IID_RGBModeControlWulfenite, IID_IPersistStream}));
    EXPECT_TRUE(OffersInterfaces(rgbControl.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IPersist, IID_RGBModeControlWulfenite},
                                 {IID_IRModeControlWulfenite, IID_IPersistStream}));
    CoUninitialize();
}

// Follows DllCanUnloadNow through the life of a factory and a filter, each of which must keep the
// library loaded on its own.
TEST(FilterRegistration, LibraryUnloadsOnlyWithoutLiveObjects) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // This load keeps the module in memory for the whole test, so the entry points stay callable
    // even when the library reports that it may be unloaded.
    HMODULE module = LoadLibraryW(L"mono16ds.dll");
    ASSERT_NE(module, nullptr);
    auto canUnload = DllEntry<ServerEntryFn>(L"mono16ds.dll", "DllCanUnloadNow");
    typedef HRESULT(STDAPICALLTYPE * GetClassObjectFn)(REFCLSID, REFIID, void**);
    auto getClassObject = DllEntry<GetClassObjectFn>(L"mono16ds.dll", "DllGetClassObject");
    ASSERT_TRUE(canUnload && getClassObject);
    ComPtr<IClassFactory> factory;
    // The CLSID belongs to a different library, so a class table must refuse what it does not list
    // and not hand out its own class instead.
    EXPECT_EQ(getClassObject(CLSID_Gray8Filter, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(getClassObject(CLSID_Gray16Filter, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, filter.PutVoid()), S_OK);
    // An aggregating caller must ask for IUnknown.
    ComPtr<IUnknown> inner;
    // The filter merely stands in as an outer object. COM requires the first request of an
    // aggregating caller to be for IUnknown, as only that gives it the inner object's own
    // reference count.
    EXPECT_EQ(factory->CreateInstance(filter.Get(), IID_IBaseFilter, inner.PutVoid()), E_NOINTERFACE);
    // The factory goes first, which leaves the filter as the only live object; the answer turns to
    // S_OK only after the filter is released too.
    factory.Reset();
    EXPECT_EQ(canUnload(), S_FALSE);
    filter.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    FreeLibrary(module);
    CoUninitialize();
}

TEST(FilterRegistration, FilterCanBeAggregated) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<AggregatingOuter> outer = ostrel::MakeComObject<AggregatingOuter>();
    // With an outer object given, this returns the inner object's own IUnknown, the one interface
    // that does not forward its calls to the outer object.
    ASSERT_EQ(CoCreateInstance(CLSID_Gray16Filter, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer->inner)),
              S_OK);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(outer->inner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    // The filter's references and its IUnknown are the outer object's.
    EXPECT_EQ(outer->RefCount(), 2);
    IUnknown* identity = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer.Get()));
    identity->Release();
    filter->Release();
    EXPECT_EQ(outer->RefCount(), 1);
    // The inner object counts separately, and the test holds its only reference, so this release
    // must reach 0 and destroy the filter.
    EXPECT_EQ(outer->inner->Release(), 0u);
    CoUninitialize();
}
