// The shared COM object base: what QueryInterface hands out and refuses, the identity of
// IUnknown, reference counts back to the start, and the module's live-object count.
#include <windows.h>
#include <objidl.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include "ostrel/com_object.h"

namespace {

using ostrel::ComObject;
using ostrel::ComPtr;
using ostrel::ModuleCount;

// Two interfaces listed, a third (IPersist, the base of IPersistStream) answered by hand.
class Sample final : public ComObject<IPersistStream, IRunnableObject> {
public:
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
        ComPtr<Sample> sample = ostrel::MakeComObject<Sample>(&destroyed);
        ASSERT_TRUE(sample);
        EXPECT_EQ(ModuleCount::Objects(), before + 1);
        EXPECT_EQ(sample->RefCount(), 1);

        struct Case { const IID* iid; bool offered; };
        const Case cases[] = {{&IID_IUnknown, true}, {&IID_IPersistStream, true}, {&IID_IRunnableObject, true},
                              {&IID_IPersist, true}, {&IID_IStream, false}, {&IID_IClassFactory, false}};
        for (const Case& c : cases) {
            void* p = reinterpret_cast<void*>(1);
            const HRESULT hr = sample->QueryInterface(*c.iid, &p);
            if (c.offered) {
                EXPECT_EQ(hr, S_OK);
                ASSERT_NE(p, nullptr);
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
    EXPECT_EQ(sample->RefCount(), 5);
}

TEST(ComObject, ModuleLocksDecideWhetherTheModuleCanUnload) {
    ASSERT_EQ(ModuleCount::Objects(), 0);
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_OK);
    ModuleCount::Lock(true);
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_FALSE);
    ModuleCount::Lock(false);
    EXPECT_EQ(ModuleCount::CanUnloadNow(), S_OK);
}

}  // namespace
