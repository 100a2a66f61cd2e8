// The IUnknown of every COM object the suite implements, written once: reference counting,
// QueryInterface over the interfaces the class lists, aggregation, objects that live inside
// another one, the class factory, and the module's count of live objects and server locks
// (DllCanUnloadNow). Header-only: each module (DLL or program) that includes it keeps counts of
// its own, as a COM server must.
//
//   ComObject<I...>              an object of its own: its own count, deleted by its last Release
//   AggregatableComObject<I...>  an object an outer object may aggregate (the DirectShow filters)
//   ComPart<I...>                an object inside another whose count it shares (a filter's pins)
//   WithInterfaces<Base, I...>   a class derived from one of these that offers further interfaces
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <functional>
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

// The first listed interface whose IID is riid, as a pointer into self; null when none is.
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

// What an object of its own identity hands out for riid: IUnknown through its first interface
// (so the identity is the same from every interface), else a listed interface; null for none.
template <typename Object, typename... Interfaces>
void* FindListed(Object* self, REFIID riid) {
    using Primary = typename FirstOf<Interfaces...>::Type;
    if (riid == IID_IUnknown) return static_cast<IUnknown*>(static_cast<Primary*>(self));
    return InterfaceLookup<Object, Interfaces...>::Find(self, riid);
}

// The hooks every object base gives the classes built on it: QueryOtherInterface answers the
// interfaces beyond the listed ones (the default: none), Hand gives one out with a reference
// added through Object's AddRef (the owner's, for aggregated objects and parts). COM objects
// are never copied.
template <typename Object>
class QueryHooks {
public:
    QueryHooks(const QueryHooks&) = delete;
    QueryHooks& operator=(const QueryHooks&) = delete;

protected:
    QueryHooks() = default;
    virtual ~QueryHooks() = default;
    virtual HRESULT QueryOtherInterface(REFIID, void** ppv) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    template <typename Interface>
    HRESULT Hand(Interface* iface, void** ppv) {
        *ppv = iface;
        static_cast<Object*>(this)->AddRef();
        return S_OK;
    }
    // QueryInterface of an object of its own identity over its listed interfaces.
    template <typename... Interfaces>
    HRESULT QueryListed(REFIID riid, void** ppv) {
        if (!ppv) return E_POINTER;
        if (void* found = FindListed<Object, Interfaces...>(static_cast<Object*>(this), riid)) return Hand(found, ppv);
        return QueryOtherInterface(riid, ppv);
    }
};

}  // namespace com_detail

// A COM object implementing Interfaces... (each derived from IUnknown). It starts with one
// reference, its creator's, and goes when the last one does. QueryInterface answers IUnknown
// and each listed interface; a class that answers more (a base interface such as
// IMFMediaEventGenerator, a tear-off) overrides QueryOtherInterface.
template <typename... Interfaces>
class ComObject : public Interfaces..., public com_detail::QueryHooks<ComObject<Interfaces...>> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return this->template QueryListed<Interfaces...>(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) OnLastRelease();
        return static_cast<ULONG>(refs);
    }

    // The current count, for tests of reference balance (COM gives no other way to read it).
    LONG RefCount() const { return m_refs; }

protected:
    ComObject() : ComObject(1) {}
    // An object handed out outside COM, or kept in a pool until it is handed out, starts with
    // no reference (startingRefs 0).
    explicit ComObject(LONG startingRefs) : m_refs(startingRefs) { ModuleCount::ObjectCreated(); }
    ~ComObject() override { ModuleCount::ObjectDestroyed(); }

    using Hooks = com_detail::QueryHooks<ComObject>;
    using Hooks::Hand;
    using Hooks::QueryOtherInterface;
    // What the last Release does: the object deletes itself, unless it goes back to a pool.
    virtual void OnLastRelease() { delete this; }

private:
    volatile LONG m_refs;
};

// The inner IUnknown of an object that can be aggregated: the outer object holds it to reach
// the inner object's interfaces and to end its life. Its vtable has the layout of IUnknown's, so
// a pointer to it stands as the object's own IUnknown when nothing aggregates the object.
struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

// The state every aggregatable object keeps: its own count (the inner unknown's), the
// controlling unknown (the outer object, or its own inner unknown) and its place in the
// module's count. Creation functions of class tables hand objects out as this type.
class AggregatableUnknown : public INonDelegatingUnknown {
public:
    AggregatableUnknown(const AggregatableUnknown&) = delete;
    AggregatableUnknown& operator=(const AggregatableUnknown&) = delete;

    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_refs));
    }
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) {
            // Guards against a re-entrant Release from the destructor's own clean-up.
            m_refs = 1;
            delete this;
            return 0;
        }
        return static_cast<ULONG>(refs);
    }

    // The controlling unknown: the outer object when aggregated, else InnerUnknown().
    IUnknown* GetOwner() const { return m_owner; }
    IUnknown* InnerUnknown() { return reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this)); }
    // The inner count, for tests of reference balance.
    LONG RefCount() const { return m_refs; }

protected:
    // outer: the controlling unknown when aggregated, else null. The object starts with one
    // reference on its inner unknown, its creator's.
    explicit AggregatableUnknown(IUnknown* outer) : m_owner(outer ? outer : InnerUnknown()) {
        ModuleCount::ObjectCreated();
    }
    virtual ~AggregatableUnknown() { ModuleCount::ObjectDestroyed(); }

private:
    IUnknown* m_owner;  // not counted: an outer object owns us
    volatile LONG m_refs = 1;
};

// An aggregatable COM object implementing Interfaces...: the IUnknown methods of every listed
// interface go to the controlling unknown; the inner unknown answers IUnknown (itself) and the
// listed interfaces, then QueryOtherInterface.
template <typename... Interfaces>
class AggregatableComObject : public AggregatableUnknown,
                              public Interfaces...,
                              public com_detail::QueryHooks<AggregatableComObject<Interfaces...>> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOwner()->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown) {
            // The inner unknown: an aggregating object keeps it to reach our interfaces.
            *ppv = InnerUnknown();
            NonDelegatingAddRef();
            return S_OK;
        }
        if (void* found = com_detail::InterfaceLookup<AggregatableComObject, Interfaces...>::Find(this, riid)) {
            return Hand(found, ppv);
        }
        return QueryOtherInterface(riid, ppv);
    }

protected:
    explicit AggregatableComObject(IUnknown* outer) : AggregatableUnknown(outer) {}

    using Hooks = com_detail::QueryHooks<AggregatableComObject>;
    using Hooks::Hand;
    using Hooks::QueryOtherInterface;
};

// An object that lives inside another and shares its life (a filter's pins): AddRef and
// Release go to the owner; QueryInterface answers the part's own interfaces, its IUnknown being
// the first of them. The owner, not the part, is in the module's count.
template <typename... Interfaces>
class ComPart : public Interfaces..., public com_detail::QueryHooks<ComPart<Interfaces...>> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return this->template QueryListed<Interfaces...>(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }

protected:
    explicit ComPart(IUnknown* owner) : m_owner(owner) {}

    using Hooks = com_detail::QueryHooks<ComPart>;
    using Hooks::Hand;
    using Hooks::QueryOtherInterface;

private:
    IUnknown* m_owner;  // not counted: the owner holds the part
};

// Base (a class built on one of the objects above) offering the further interfaces Extra...,
// answered after Base's own: the interfaces a derived class adds to its base class's.
template <typename Base, typename... Extra>
class WithInterfaces : public Base, public Extra... {
public:
    using Base::Base;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return Base::QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return Base::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Base::Release(); }

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        if (void* found = com_detail::InterfaceLookup<WithInterfaces, Extra...>::Find(this, riid)) {
            return this->Hand(found, ppv);
        }
        return Base::QueryOtherInterface(riid, ppv);
    }
};

// Creates a T (a ComObject) and adopts its first reference; null when memory runs out.
template <typename T, typename... Args>
ComPtr<T> MakeComObject(Args&&... args) {
    ComPtr<T> object;
    object.Attach(new (std::nothrow) T(std::forward<Args>(args)...));
    return object;
}

// A plain class factory over one creation function, which receives CreateInstance's arguments
// (the out pointer already cleared); LockServer counts into the module's server locks.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    using Creator = std::function<HRESULT(IUnknown* outer, REFIID riid, void** ppv)>;

    explicit ClassFactory(Creator create) : m_create(std::move(create)) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return m_create(outer, riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        ModuleCount::Lock(lock != FALSE);
        return S_OK;
    }

    // DllGetClassObject's work once the class is known: a new factory queried for riid.
    static HRESULT Serve(Creator create, REFIID riid, void** ppv) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        ComPtr<ClassFactory> factory = MakeComObject<ClassFactory>(std::move(create));
        return factory ? factory->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
    }

private:
    Creator m_create;
};

}  // namespace ostrel
