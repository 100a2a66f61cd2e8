// Each filter library registers and unregisters itself (twice in a row), and its filter is
// created through CoCreateInstance with its custom interface.
#include <gtest/gtest.h>

#include <dshow.h>

#include <string>

#include "filter_test_support.h"
#include "ostrel/com_object.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_testing/com_contract.h"

using namespace ostrel::aux;
using auxtest::ComPtr;
using ostrel::testing::OffersInterfaces;

namespace {

struct FilterInfo {
    const wchar_t* dll;
    CLSID clsid;
    const wchar_t* name;
};

const FilterInfo kFilters[] = {
    {L"irsplitds.dll", CLSID_IRSplitFilter, L"IRandRGBTransformFilter"},
    {L"weaveds.dll", CLSID_DeinterlacerFilter, L"Zelkor Deinterlacer Filter"},
    {L"dualds.dll", CLSID_StereoFilter, L"dualds"},
    {L"irviewds.dll", CLSID_IRViewFilter, L"IRandRGBTransformFilter"},
    {L"rgbviewds.dll", CLSID_RGBViewFilter, L" RGBDataFilter"},
    {L"mono8ds.dll", CLSID_Gray8Filter, L"8Bit Gray Scale Transform Filter"},
    {L"mono16ds.dll", CLSID_Gray16Filter, L"16Bit Gray Scale Transform Filter"},
};

std::wstring GuidText(const GUID& g) {
    wchar_t text[40] = {};
    StringFromGUID2(g, text, 40);
    return text;
}

bool ReadString(const std::wstring& key, const wchar_t* value, std::wstring* out) {
    wchar_t buffer[MAX_PATH] = {};
    DWORD bytes = sizeof(buffer);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
        return false;
    }
    *out = buffer;
    return true;
}

bool KeyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

std::wstring InstanceKey(const GUID& clsid) {
    return L"CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + L"\\Instance\\" + GuidText(clsid);
}

typedef HRESULT(STDAPICALLTYPE* EntryPoint)();

// GetProcAddress answers a generic pointer; the entry points' real types are known.
template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

TEST(FilterRegistration, RegistersAndUnregistersTwiceInARow) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const FilterInfo& f : kFilters) {
        SCOPED_TRACE(testing::Message() << std::string(f.dll, f.dll + wcslen(f.dll)));
        HMODULE module = LoadLibraryW(f.dll);
        ASSERT_NE(module, nullptr);
        auto reg = Entry<EntryPoint>(module, "DllRegisterServer");
        auto unreg = Entry<EntryPoint>(module, "DllUnregisterServer");
        ASSERT_TRUE(reg && unreg);
        const std::wstring clsidKey = L"CLSID\\" + GuidText(f.clsid);

        EXPECT_EQ(reg(), S_OK);
        EXPECT_EQ(reg(), S_OK);
        std::wstring text;
        ASSERT_TRUE(ReadString(clsidKey, nullptr, &text));
        EXPECT_EQ(text, f.name);
        ASSERT_TRUE(ReadString(clsidKey + L"\\InprocServer32", nullptr, &text));
        EXPECT_NE(text.find(f.dll), std::wstring::npos);
        ASSERT_TRUE(ReadString(clsidKey + L"\\InprocServer32", L"ThreadingModel", &text));
        EXPECT_EQ(text, L"Both");
        // The filter mapper's entry: name and merit (the second DWORD of the filter data).
        ASSERT_TRUE(ReadString(InstanceKey(f.clsid), L"FriendlyName", &text));
        EXPECT_EQ(text, f.name);
        BYTE data[512] = {};
        DWORD bytes = sizeof(data);
        ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, InstanceKey(f.clsid).c_str(), L"FilterData", RRF_RT_REG_BINARY,
                               nullptr, data, &bytes),
                  ERROR_SUCCESS);
        DWORD merit = 0;
        memcpy(&merit, data + 4, 4);
        EXPECT_EQ(merit, 0x400000u);

        EXPECT_EQ(unreg(), S_OK);
        EXPECT_EQ(unreg(), S_OK);
        EXPECT_FALSE(KeyExists(clsidKey));
        EXPECT_FALSE(KeyExists(InstanceKey(f.clsid)));
        // Registered again for the tests that create the filters by CLSID.
        EXPECT_EQ(reg(), S_OK);
    }
    CoUninitialize();
}

TEST(FilterRegistration, EveryFilterIsCreatedByClsid) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const FilterInfo& f : kFilters) {
        ComPtr<IBaseFilter> filter;
        ASSERT_EQ(CoCreateInstance(f.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.PutVoid()), S_OK);
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, f.clsid);
        ComPtr<IEnumPins> pins;
        ASSERT_EQ(filter->EnumPins(pins.Put()), S_OK);
        IPin* got[3] = {};
        ULONG n = 0;
        EXPECT_EQ(pins->Next(3, got, &n), S_FALSE);
        EXPECT_EQ(n, 2u);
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
    EXPECT_EQ(back.Get(), split.Get());

    ComPtr<IBaseFilter> ir, rgb;
    ASSERT_EQ(CoCreateInstance(CLSID_IRViewFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, ir.PutVoid()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_RGBViewFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, rgb.PutVoid()), S_OK);
    ComPtr<IRModeControlWulfenite> irControl;
    ComPtr<RGBModeControlWulfenite> rgbControl;
    ASSERT_EQ(ir->QueryInterface(IID_IRModeControlWulfenite, irControl.PutVoid()), S_OK);
    ASSERT_EQ(rgb->QueryInterface(IID_RGBModeControlWulfenite, rgbControl.PutVoid()), S_OK);
    EXPECT_EQ(irControl->SetCurrentResolution(1280, 720), S_OK);
    EXPECT_EQ(rgbControl->SetCurrentResolution(4440, 2160), S_OK);
    // Each filter offers its own custom interface and refuses the others' (irsplitds and irviewds
    // share one IID).
    EXPECT_TRUE(OffersInterfaces(mode.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, IID_CustomIRModeControl},
                                 {IID_RGBModeControlWulfenite, IID_IPersistStream, IID_ISpecifyPropertyPages}));
    EXPECT_TRUE(OffersInterfaces(irControl.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IPersist, IID_IRModeControlWulfenite},
                                 {IID_RGBModeControlWulfenite, IID_IPersistStream}));
    EXPECT_TRUE(OffersInterfaces(rgbControl.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IPersist, IID_RGBModeControlWulfenite},
                                 {IID_IRModeControlWulfenite, IID_IPersistStream}));
    CoUninitialize();
}

TEST(FilterRegistration, LibraryUnloadsOnlyWithoutLiveObjects) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = LoadLibraryW(L"mono16ds.dll");
    ASSERT_NE(module, nullptr);
    auto canUnload = Entry<EntryPoint>(module, "DllCanUnloadNow");
    typedef HRESULT(STDAPICALLTYPE * GetClassObjectFn)(REFCLSID, REFIID, void**);
    auto getClassObject = Entry<GetClassObjectFn>(module, "DllGetClassObject");
    ASSERT_TRUE(canUnload && getClassObject);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(getClassObject(CLSID_Gray8Filter, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(getClassObject(CLSID_Gray16Filter, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, filter.PutVoid()), S_OK);
    // An aggregating caller must ask for IUnknown.
    ComPtr<IUnknown> inner;
    EXPECT_EQ(factory->CreateInstance(filter.Get(), IID_IBaseFilter, inner.PutVoid()), E_NOINTERFACE);
    factory.Reset();
    EXPECT_EQ(canUnload(), S_FALSE);
    filter.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    FreeLibrary(module);
    CoUninitialize();
}

namespace {
// A minimal aggregating object: its own IUnknown, everything else from the inner filter.
class COuter final : public ostrel::ComObject<IUnknown> {
public:
    IUnknown* inner = nullptr;

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        return inner ? inner->QueryInterface(riid, ppv) : ComObject::QueryOtherInterface(riid, ppv);
    }
};
}  // namespace

TEST(FilterRegistration, FilterCanBeAggregated) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<COuter> outer = ostrel::MakeComObject<COuter>();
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
    EXPECT_EQ(outer->inner->Release(), 0u);
    CoUninitialize();
}
