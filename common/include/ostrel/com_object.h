// The IUnknown of every COM object the suite implements, written once: reference counting,
// QueryInterface over the interfaces the class lists, and the module's count of live objects
// and server locks (DllCanUnloadNow). Header-only: each module (DLL or program) that includes it
// keeps counts of its own, as a COM server must.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <new>
#include <utility>

#include "ostrel/com_ptr.h"

namespace ostrel {

// Live objects and server locks of this module.
class ModuleCount {
public:
    static LONG Objects() { return s_objects; }
    static LONG Locks() { return s_locks; }
    static void ObjectCreated() { InterlockedIncrement(&s_objects); }
    static void ObjectDestroyed() { InterlockedDecrement(&s_objects); }
    static void Lock(bool lock) {
        if (lock) {
            InterlockedIncrement(&s_locks);
        } else {
            InterlockedDecrement(&s_locks);
        }
    }
    // DllCanUnloadNow's answer: S_FALSE while objects or locks exist.
    static HRESULT CanUnloadNow() { return s_objects == 0 && s_locks == 0 ? S_OK : S_FALSE; }

private:
    static inline volatile LONG s_objects = 0;
    static inline volatile LONG s_locks = 0;
};

namespace com_detail {

template <typename First, typename... Rest>
struct FirstOf {
    using Type = First;
};

// Hands out the first listed interface whose IID is riid.
template <typename Object, typename... Interfaces>
struct InterfaceLookup;

template <typename Object>
struct InterfaceLookup<Object> {
    static void* Find(Object*, REFIID) { return nullptr; }
};

template <typename Object, typename Interface, typename... Rest>
struct InterfaceLookup<Object, Interface, Rest...> {
    static void* Find(Object* self, REFIID riid) {
        if (riid == __uuidof(Interface)) return static_cast<Interface*>(self);
        return InterfaceLookup<Object, Rest...>::Find(self, riid);
    }
};

}  // namespace com_detail

// A COM object implementing Interfaces... (each derived from IUnknown). It starts with one
// reference, its creator's, and deletes itself when the last one goes. QueryInterface answers
// IUnknown (through the first interface, so the identity is stable) and each listed interface;
// a class that answers more (a base interface such as IMFMediaEventGenerator, a tear-off)
// overrides QueryOtherInterface.
template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        void* found = nullptr;
        if (riid == IID_IUnknown) {
            found = static_cast<IUnknown*>(static_cast<Primary*>(this));
        } else {
            found = com_detail::InterfaceLookup<ComObject, Interfaces...>::Find(this, riid);
        }
        if (!found) return QueryOtherInterface(riid, ppv);
        *ppv = found;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }

    // The current count, for tests of reference balance (COM gives no other way to read it).
    LONG RefCount() const { return m_refs; }

protected:
    ComObject() { ModuleCount::ObjectCreated(); }
    virtual ~ComObject() { ModuleCount::ObjectDestroyed(); }

    // Interfaces beyond the listed ones; the default answers none.
    virtual HRESULT QueryOtherInterface(REFIID, void** ppv) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Hands out iface with a reference added (for QueryOtherInterface).
    template <typename Interface>
    HRESULT Hand(Interface* iface, void** ppv) {
        *ppv = iface;
        AddRef();
        return S_OK;
    }

private:
    using Primary = typename com_detail::FirstOf<Interfaces...>::Type;
    volatile LONG m_refs = 1;
};

// Creates a T (a ComObject) and adopts its first reference; null when memory runs out.
template <typename T, typename... Args>
ComPtr<T> MakeComObject(Args&&... args) {
    ComPtr<T> object;
    object.Attach(new (std::nothrow) T(std::forward<Args>(args)...));
    return object;
}

}  // namespace ostrel
