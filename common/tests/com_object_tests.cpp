// The shared COM object base: what QueryInterface hands out and refuses, the identity of
// IUnknown, reference counts back to the start, and the module's live-object count; aggregation,
// parts, added interfaces, pooled objects and the class factory; and the contract checks the
// COM tests use, which must catch a broken object.
#include <windows.h>
#include <objidl.h>
#include <ocidl.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ostrel/com_object.h"
#include "ostrel_testing/com_contract.h"

namespace {

using ostrel::AggregatableComObject;
using ostrel::ComObject;
using ostrel::ComPart;
using ostrel::ComPtr;
using ostrel::ModuleCount;
using ostrel::testing::OffersInterfaces;
using ostrel::testing::RefCount;
using ostrel::testing::RefCountKept;

// Two interfaces listed, a third (IPersist, the base of IPersistStream) answered by hand.
class Sample final : public ComObject<IPersistStream, IRunnableObject> {
public:
    // The flag lives in the test, not in the object, so it can still be read after the last
    // Release has deleted the object.
    explicit Sample(bool* destroyed) : m_destroyed(destroyed) {}
    ~Sample() override { *m_destroyed = true; }

    STDMETHODIMP GetClassID(CLSID* id) override { *id = GUID_NULL; return S_OK; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP GetRunningClass(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP Run(LPBINDCTX) override { return S_OK; }
    STDMETHODIMP_(BOOL) IsRunning() override { return TRUE; }
    STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
    STDMETHODIMP SetContainedObject(BOOL) override { return S_OK; }

protected:
    // Reached for interfaces outside the class's own list. IPersist is a base of a listed
    // interface, yet it has to be answered here; anything else goes on to the base class, which
    // refuses it.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IPersist) return Hand(static_cast<IPersist*>(this), ppv);
        return ComObject::QueryOtherInterface(riid, ppv);
    }

private:
    bool* m_destroyed;
};

TEST(ComObject, OffersItsInterfacesAndRefusesOthers) {
    bool destroyed = false;
    const LONG before = ModuleCount::Objects();
    {
        // The inner scope ends the smart pointer's life before the checks on the flag and the
        // module count below.
        ComPtr<Sample> sample = ostrel::MakeComObject<Sample>(&destroyed);
        ASSERT_TRUE(sample);
        EXPECT_EQ(ModuleCount::Objects(), before + 1);
        // The object starts with its creator's one reference, and the smart pointer takes that
        // over without adding another.
        EXPECT_EQ(sample->RefCount(), 1);

        struct Case { const IID* iid; bool offered; };
        const Case cases[] = {{&IID_IUnknown, true}, {&IID_IPersistStream, true}, {&IID_IRunnableObject, true},
                              {&IID_IPersist, true}, {&IID_IStream, false}, {&IID_IClassFactory, false}};
        for (const Case& c : cases) {
            // Starts as a non-null value so that a refusal has to clear it; a null start would let
            // an untouched out pointer pass.
            void* p = reinterpret_cast<void*>(1);
            const HRESULT hr = sample->QueryInterface(*c.iid, &p);
            if (c.offered) {
                EXPECT_EQ(hr, S_OK);
                ASSERT_NE(p, nullptr);
                // A successful QueryInterface adds a reference for the caller. Giving it back each
                // time is what lets the count be 1 again after the loop.
                static_cast<IUnknown*>(p)->Release();
            } else {
                EXPECT_EQ(hr, E_NOINTERFACE);
                EXPECT_EQ(p, nullptr);
            }
        }
        EXPECT_EQ(sample->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        EXPECT_EQ(sample->RefCount(), 1);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ModuleCount::Objects(), before);
}

// COM identity is defined on IUnknown alone. The two interface pointers may differ in address
// within one object, so each is first asked for IUnknown and only those results are compared.
TEST(ComObject, IUnknownIsTheSameFromEveryInterface) {
    bool destroyed = false;
    ComPtr<Sample> sample = ostrel::MakeComObject<Sample>(&destroyed);
    ComPtr<IUnknown> fromPersist, fromRunnable;
    ComPtr<IPersistStream> persist;
    ComPtr<IRunnableObject> runnable;
    ASSERT_EQ(sample->QueryInterface(IID_IPersistStream, persist.PutVoid()), S_OK);
    ASSERT_EQ(sample->QueryInterface(IID_IRunnableObject, runnable.PutVoid()), S_OK);
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, fromPersist.PutVoid()), S_OK);
    ASSERT_EQ(runnable->QueryInterface(IID_IUnknown, fromRunnable.PutVoid()), S_OK);
    EXPECT_EQ(fromPersist.Get(), fromRunnable.Get());
    // One reference each for sample, persist, runnable, fromPersist and fromRunnable makes five.
    EXPECT_EQ(sample->RefCount(), 5);
}

TEST(ComObject, ModuleLocksDecideWhetherTheModuleCanUnload) {
    // Needs a true zero, not a count relative to the start, because a live object would also keep
    // the module loaded. An object leaked by an earlier test in the same process stops this test
    // here.
    ASSERT_EQ(ModuleCount::Objects(), 0);
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_OK);
    ModuleCount::Lock(true);
    // No object is alive at this point, so the lock by itself is what makes the answer S_FALSE.
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_FALSE);
    ModuleCount::Lock(false);
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_OK);
}

// IPersist only, for the classes below.
class Persist : public ComObject<IPersist> {
public:
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
};

// A simple outer object: its own IUnknown, everything else from the inner object it holds.
class Outer final : public ComObject<IUnknown> {
public:
    // Holds the inner object's own unknown, not one of its ordinary interfaces. The reference is
    // dropped when the outer object is destroyed, and the inner object goes with it.
    ComPtr<IUnknown> inner;

protected:
    // The question must go to the inner object's own unknown. An ordinary interface of an
    // aggregated object passes QueryInterface to the outer object, which would come straight back
    // here without end.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        return inner ? inner->QueryInterface(riid, ppv) : ComObject::QueryOtherInterface(riid, ppv);
    }
};

class Inner final : public AggregatableComObject<IPersist> {
public:
    // A null outer makes a standalone object; otherwise the interfaces count on and answer through
    // the given outer unknown.
    explicit Inner(IUnknown* outer) : AggregatableComObject(outer) {}
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
};

TEST(AggregatableComObject, OnItsOwnItsInnerUnknownIsItsIdentity) {
    const LONG before = ModuleCount::Objects();
    // A plain pointer is used because the test gives the creator's reference back by hand and
    // checks what that Release returns.
    Inner* object = new Inner(nullptr);
    EXPECT_EQ(object->GetOwner(), object->InnerUnknown());
    EXPECT_EQ(ModuleCount::Objects(), before + 1);
    IPersist* persist = object;
    EXPECT_TRUE(OffersInterfaces(persist, {IID_IUnknown, IID_IPersist}, {IID_IPersistStream, IID_IClassFactory}));
    persist->AddRef();
    // The AddRef went through the interface, but without an outer object it lands on the object's
    // own count: 1 from creation plus 1.
    EXPECT_EQ(object->RefCount(), 2);
    persist->Release();
    EXPECT_EQ(persist->Release(), 0u);  // the creator's reference: the object goes
    // The object has been deleted by now, so only the module's count may be read, not the object.
    EXPECT_EQ(ModuleCount::Objects(), before);
}

TEST(AggregatableComObject, AggregatedItsInterfacesAreTheOuterObjects) {
    ComPtr<Outer> outer = ostrel::MakeComObject<Outer>();
    // The outer object must exist first, since the inner one is given its unknown at construction.
    Inner* inner = new Inner(outer.Get());
    outer->inner.Attach(inner->InnerUnknown());  // the creator's reference, on the inner unknown
    ComPtr<IPersist> persist;
    // The outer object doesn't list IPersist, so the request falls through to its
    // QueryOtherInterface and on to the inner unknown.
    ASSERT_EQ(outer->QueryInterface(IID_IPersist, persist.PutVoid()), S_OK);
    EXPECT_EQ(persist.Get(), static_cast<IPersist*>(inner));
    // The interface counts on the outer object and leads back to its IUnknown.
    EXPECT_EQ(outer->RefCount(), 2);
    // The outer object's member holds the inner object's single reference. Handing out IPersist
    // raised the outer count from 1 to 2 instead, and the inner object's link back to its outer
    // isn't counted, as that would form a cycle keeping both alive.
    EXPECT_EQ(inner->RefCount(), 1);
    EXPECT_TRUE(OffersInterfaces(persist.Get(), {IID_IUnknown, IID_IPersist}, {IID_IPersistStream}));
    ComPtr<IUnknown> identity;
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    // A client holding the inner object's IPersist sees one object, so IUnknown asked through it
    // must be the outer object's.
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(outer.Get()));
    // The inner unknown answers for itself and counts on the inner object.
    ComPtr<IUnknown> innerUnknown;
    ASSERT_EQ(inner->NonDelegatingQueryInterface(IID_IUnknown, innerUnknown.PutVoid()), S_OK);
    EXPECT_EQ(innerUnknown.Get(), inner->InnerUnknown());
    // One reference is held by the outer object's member and one by innerUnknown; the outer count
    // plays no part here.
    EXPECT_EQ(inner->RefCount(), 2);
    EXPECT_EQ(inner->NonDelegatingQueryInterface(IID_IPersist, nullptr), E_POINTER);
}

// A part living inside its owner: the owner's count, its own identity.
class Part final : public ComPart<IPersistStream> {
public:
    // The part has no lifetime of its own. AddRef and Release go to the owner, so the part has to
    // stay within the owner's life.
    explicit Part(IUnknown* owner) : ComPart(owner) {}
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
};

TEST(ComPart, CountsOnItsOwnerAndIsItsOwnIdentity) {
    ComPtr<Persist> owner = ostrel::MakeComObject<Persist>();
    // Taken after the owner is made, so the expected difference once the part exists is zero.
    const LONG before = ModuleCount::Objects();
    {
        // A part can live on the stack because releasing it never deletes it; it ends with the
        // scope.
        Part part(owner.Get());
        EXPECT_EQ(ModuleCount::Objects(), before) << "the owner is counted, not its parts";
        // Declared after the part, so it is destroyed first and compares the owner's count while
        // the part still exists.
        RefCountKept kept(owner.Get());
        // IPersist is refused although IPersistStream derives from it: a base of a listed
        // interface isn't offered by itself. Sample gets round this by answering IPersist by hand.
        EXPECT_TRUE(OffersInterfaces(&part, {IID_IUnknown, IID_IPersistStream}, {IID_IPersist, IID_IClassFactory}));
        part.AddRef();
        // One reference from the smart pointer and one added through the part.
        EXPECT_EQ(owner->RefCount(), 2);
        part.Release();
    }
    EXPECT_EQ(owner->RefCount(), 1);
}

// A class that adds an interface to its base class's.
class Runnable : public ostrel::WithInterfaces<Persist, IRunnableObject> {
public:
    STDMETHODIMP GetRunningClass(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP Run(LPBINDCTX) override { return S_OK; }
    STDMETHODIMP_(BOOL) IsRunning() override { return TRUE; }
    STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
    STDMETHODIMP SetContainedObject(BOOL) override { return S_OK; }
};

TEST(WithInterfaces, TheAddedInterfaceSharesTheObject) {
    ComPtr<Runnable> object = ostrel::MakeComObject<Runnable>();
    IRunnableObject* runnable = object.Get();
    // Asking through the added interface must still reach IPersist, which comes from the base
    // class; both sides share one QueryInterface and one count.
    EXPECT_TRUE(OffersInterfaces(runnable, {IID_IUnknown, IID_IPersist, IID_IRunnableObject}, {IID_IPersistStream}));
    runnable->AddRef();
    EXPECT_EQ(object->RefCount(), 2);
    runnable->Release();
    // The class reaches IUnknown through both interfaces, so the cast names the path to take. The
    // count of 1 also shows that the AddRef and Release made through the other interface cancelled
    // out.
    EXPECT_EQ(RefCount(static_cast<IPersist*>(object.Get())), 1u);
}

// A pooled object: it starts with no reference and goes back to its pool on its last Release.
class Pooled final : public ComObject<IPersist> {
public:
    // Starting at 0 means nobody owns the object yet; the first AddRef takes it out of the pool.
    explicit Pooled(int* returns) : ComObject(0), m_returns(returns) {}
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }

private:
    // Replaces the deletion that would otherwise follow the last Release. The test's object is on
    // the stack, so it must not be deleted.
    void OnLastRelease() override { ++*m_returns; }
    int* m_returns;
};

TEST(ComObject, APooledObjectReturnsInsteadOfGoing) {
    int returns = 0;
    Pooled pooled(&returns);
    EXPECT_EQ(pooled.RefCount(), 0);
    // The second round shows that the object is usable again after its return: the count goes 0,
    // 1, 0 each time and the return is reported once per round.
    for (int round = 1; round <= 2; ++round) {
        pooled.AddRef();
        EXPECT_EQ(pooled.Release(), 0u);
        EXPECT_EQ(returns, round);
    }
}

TEST(ClassFactory, CreatesThroughItsCreatorAndCountsLocks) {
    int calls = 0;
    // Starts non-null so that the final null check proves the creator was called and passed a null
    // outer.
    IUnknown* seenOuter = reinterpret_cast<IUnknown*>(1);
    auto create = [&](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
        ++calls;
        seenOuter = outer;
        EXPECT_EQ(*ppv, nullptr) << "the out pointer is cleared first";
        // The temporary smart pointer drops the creator's reference at the end of the statement.
        // On success the reference from QueryInterface keeps the object alive for the caller; on
        // refusal the object goes at once.
        return ostrel::MakeComObject<Persist>()->QueryInterface(riid, ppv);
    };
    const LONG before = ModuleCount::Objects();
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(ostrel::ClassFactory::Serve(create, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(ModuleCount::Objects(), before + 1) << "a live factory keeps the module loaded";
    EXPECT_TRUE(OffersInterfaces(factory.Get(), {IID_IUnknown, IID_IClassFactory}, {IID_IPersist}));
    ComPtr<IUnknown> none;
    // Serve answers only for interfaces the factory itself has. The creator could make an
    // IPersist, but that is asked of CreateInstance, not here.
    EXPECT_EQ(ostrel::ClassFactory::Serve(create, IID_IPersist, none.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(ostrel::ClassFactory::Serve(create, IID_IClassFactory, nullptr), E_POINTER);

    ComPtr<IPersist> made;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersist, nullptr), E_POINTER);
    void* stale = reinterpret_cast<void*>(1);
    // The creator does run here, makes an object and has its QueryInterface refused, so the error
    // comes from the object and the out pointer is left null.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, &stale), E_NOINTERFACE);
    EXPECT_EQ(stale, nullptr);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPersist, made.PutVoid()), S_OK);
    // The IStream and IPersist requests each ran the creator. The call with a null out pointer was
    // turned away before reaching it, otherwise this would be 3.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seenOuter, nullptr);

    // Compared with a starting value because the lock count belongs to the whole module; each
    // LockServer(TRUE) needs one LockServer(FALSE).
    const LONG locks = ModuleCount::Locks();
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(ModuleCount::Locks(), locks + 1);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(ModuleCount::Locks(), locks);
}

// Objects that break the contract, one way each: the checks must say so.
class NoIdentity final : public Runnable {
public:
    enum class Fault { None, Identity, StaleOutPointer, LeakedReference };
    Fault fault = Fault::None;
    // A separate object with its own IUnknown, used by the Identity fault. It belongs to this
    // object and is released with it.
    ComPtr<Persist> other = ostrel::MakeComObject<Persist>();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        // Returns before the base class can clear the out pointer, so the caller's old value stays
        // beside the error code.
        if (fault == Fault::StaleOutPointer && riid == IID_IStream) return E_NOINTERFACE;
        const HRESULT hr = Runnable::QueryInterface(riid, ppv);
        // QueryInterface has already added the caller's reference. This second one has no owner,
        // so a caller that releases once leaves the count one too high.
        if (fault == Fault::LeakedReference && riid == IID_IRunnableObject && hr == S_OK) AddRef();
        return hr;
    }

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // Hands out another object's IPersist as its own.
        if (fault == Fault::Identity && riid == IID_IPersistStream) return other->QueryInterface(IID_IPersist, ppv);
        return Runnable::QueryOtherInterface(riid, ppv);
    }
};

TEST(ComContract, TheChecksCatchEachKindOfBreach) {
    struct Case {
        NoIdentity::Fault fault;
        std::initializer_list<IID> offered;
        std::initializer_list<IID> refused;
        bool holds;
    } cases[] = {
        {NoIdentity::Fault::None, {IID_IPersist, IID_IRunnableObject}, {IID_IStream}, true},
        {NoIdentity::Fault::None, {IID_IPersist, IID_IStream}, {}, false},          // not offered
        {NoIdentity::Fault::None, {IID_IPersist}, {IID_IRunnableObject}, false},    // not refused
        {NoIdentity::Fault::Identity, {IID_IPersistStream}, {}, false},             // another IUnknown
        {NoIdentity::Fault::StaleOutPointer, {}, {IID_IStream}, false},             // out pointer kept
        {NoIdentity::Fault::LeakedReference, {IID_IRunnableObject}, {}, false},     // reference left behind
    };
    // A fresh object for each case keeps one fault, or a leaked reference, from affecting the
    // next.
    for (const Case& c : cases) {
        ComPtr<NoIdentity> object = ostrel::MakeComObject<NoIdentity>();
        object->fault = c.fault;
        // The result is turned into a plain bool and compared, so a check that rightly reports a
        // breach doesn't fail this test.
        EXPECT_EQ(static_cast<bool>(OffersInterfaces(static_cast<IPersist*>(object.Get()), c.offered, c.refused)),
                  c.holds)
            << static_cast<int>(c.fault);
        if (c.fault == NoIdentity::Fault::LeakedReference) object->Release();  // the one the check left
    }
}

// The guard reports from its destructor, so the deliberate leak must happen inside a scope that
// closes within the macro. The macro catches that one expected failure and fails the test if it
// doesn't come or has another text.
TEST(ComContract, RefCountKeptSeesALeakAtTheEndOfItsScope) {
    ComPtr<Persist> object = ostrel::MakeComObject<Persist>();
    EXPECT_EQ(RefCount(object.Get()), 1u);
    EXPECT_NONFATAL_FAILURE(
        {
            RefCountKept kept(object.Get());
            object->AddRef();
        },
        "reference count at the end of the scope");
    // Gives back the deliberate extra reference so that the smart pointer's own release can delete
    // the object.
    object->Release();
}

}  // namespace
