// Contract checks every COM test can use: the interfaces an object offers and refuses (with the
// identity of its IUnknown), and reference counts that come back to where they started.
//
//   EXPECT_TRUE(ostrel::testing::OffersInterfaces(filter, {IID_IBaseFilter, IID_IPersist}, {IID_IPersistStream}));
//   { ostrel::testing::RefCountKept kept(filter); ...calls that must not leak or drop references... }
#pragma once

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace ostrel::testing {

// "{...}" text of an IID, for failure messages.
inline std::string IidText(REFIID iid) {
    wchar_t wide[40] = {};
    StringFromGUID2(iid, wide, 40);
    std::string text;
    for (const wchar_t* c = wide; *c; ++c) text += static_cast<char>(*c);
    return text;
}

// The object's reference count, read through an AddRef/Release pair (COM gives no other way):
// what Release answers after the AddRef.
inline ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// QueryInterface's contract for `object`: every IID of `offered` answers S_OK with a pointer
// whose own IUnknown is the object's IUnknown, every IID of `refused` answers E_NOINTERFACE and
// clears the out pointer, a null out pointer answers E_POINTER, and no query leaves a reference
// behind.
inline ::testing::AssertionResult OffersInterfaces(IUnknown* object, std::initializer_list<IID> offered,
                                                   std::initializer_list<IID> refused) {
    if (!object) return ::testing::AssertionFailure() << "no object";
    IUnknown* identity = nullptr;
    HRESULT hr = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    if (hr != S_OK || !identity) return ::testing::AssertionFailure() << "IUnknown refused: 0x" << std::hex << hr;
    const ULONG start = RefCount(identity);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    auto fail = [&](const std::string& what) {
        if (result) result = ::testing::AssertionFailure();
        result << what << "; ";
    };
    if (object->QueryInterface(IID_IUnknown, nullptr) != E_POINTER) fail("a null out pointer is not refused with E_POINTER");
    for (const IID& iid : offered) {
        void* p = nullptr;
        hr = object->QueryInterface(iid, &p);
        if (hr != S_OK || !p) {
            fail(IidText(iid) + " not offered");
            continue;
        }
        auto* iface = static_cast<IUnknown*>(p);
        IUnknown* back = nullptr;
        if (iface->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)) != S_OK || back != identity) {
            fail(IidText(iid) + " leads to another IUnknown");
        }
        if (back) back->Release();
        iface->Release();
    }
    for (const IID& iid : refused) {
        void* p = reinterpret_cast<void*>(1);
        hr = object->QueryInterface(iid, &p);
        if (hr != E_NOINTERFACE) fail(IidText(iid) + " not refused with E_NOINTERFACE");
        if (p) fail(IidText(iid) + " refused without clearing the out pointer");
        if (SUCCEEDED(hr) && p) static_cast<IUnknown*>(p)->Release();
    }
    const ULONG end = RefCount(identity);
    identity->Release();
    if (end != start) fail("the queries changed the count from " + std::to_string(start) + " to " + std::to_string(end));
    return result;
}

// Checks at the end of its scope that the object's count is back where it was when the checker
// was made; the object must outlive the checker.
class RefCountKept {
public:
    explicit RefCountKept(IUnknown* object) : m_object(object), m_start(RefCount(object)) {}
    ~RefCountKept() { EXPECT_EQ(RefCount(m_object), m_start) << "reference count at the end of the scope"; }
    RefCountKept(const RefCountKept&) = delete;
    RefCountKept& operator=(const RefCountKept&) = delete;

private:
    IUnknown* m_object;
    ULONG m_start;
};

}  // namespace ostrel::testing
