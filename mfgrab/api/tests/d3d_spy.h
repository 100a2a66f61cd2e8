// A Direct3D 9 object that forwards to the system's and remembers the device it created, so a
// test can read back what the library's renderer drew.
#pragma once

#include <d3d9.h>

#include "ostrel/com_object.h"

// Adopts the reference on `inner` it is made with. It answers IDirect3D9 itself; other
// interfaces are the system object's.
class Direct3DSpy final : public ostrel::ComObject<IDirect3D9> {
public:
    // Every forwarding method uses `m_inner` without a null test, so `inner` must be a valid
    // object. The caller gives up its reference here and must not release it afterwards.
    explicit Direct3DSpy(IDirect3D9* inner) { m_inner.Attach(inner); }
    // Returns the static slot by reference so that `CreateDevice` can assign it and a test can
    // read it without holding the spy. All spies share the one slot, which is null until a
    // creation first succeeds.
    static IDirect3DDevice9*& LastDevice() {
        static IDirect3DDevice9* device = nullptr;
        return device;
    }
    // As with the queries below, arguments and result pass through unchanged, so the renderer
    // chooses its formats and modes from the real adapter's answers.
    STDMETHODIMP RegisterSoftwareDevice(void* f) override { return m_inner->RegisterSoftwareDevice(f); }
    STDMETHODIMP_(UINT) GetAdapterCount() override { return m_inner->GetAdapterCount(); }
    STDMETHODIMP GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* i) override {
        return m_inner->GetAdapterIdentifier(a, f, i);
    }
    STDMETHODIMP_(UINT) GetAdapterModeCount(UINT a, D3DFORMAT f) override { return m_inner->GetAdapterModeCount(a, f); }
    STDMETHODIMP EnumAdapterModes(UINT a, D3DFORMAT f, UINT m, D3DDISPLAYMODE* d) override {
        return m_inner->EnumAdapterModes(a, f, m, d);
    }
    STDMETHODIMP GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* d) override { return m_inner->GetAdapterDisplayMode(a, d); }
    STDMETHODIMP CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT f, D3DFORMAT b, BOOL w) override {
        return m_inner->CheckDeviceType(a, t, f, b, w);
    }
    STDMETHODIMP CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT f, DWORD u, D3DRESOURCETYPE r, D3DFORMAT c) override {
        return m_inner->CheckDeviceFormat(a, t, f, u, r, c);
    }
    STDMETHODIMP CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w, D3DMULTISAMPLE_TYPE m,
                                            DWORD* q) override {
        return m_inner->CheckDeviceMultiSampleType(a, t, f, w, m, q);
    }
    STDMETHODIMP CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT f, D3DFORMAT r, D3DFORMAT d) override {
        return m_inner->CheckDepthStencilMatch(a, t, f, r, d);
    }
    STDMETHODIMP CheckDeviceFormatConversion(UINT a, D3DDEVTYPE t, D3DFORMAT s, D3DFORMAT d) override {
        return m_inner->CheckDeviceFormatConversion(a, t, s, d);
    }
    STDMETHODIMP GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* c) override { return m_inner->GetDeviceCaps(a, t, c); }
    STDMETHODIMP_(HMONITOR) GetAdapterMonitor(UINT a) override { return m_inner->GetAdapterMonitor(a); }
    STDMETHODIMP CreateDevice(UINT a, D3DDEVTYPE t, HWND w, DWORD f, D3DPRESENT_PARAMETERS* p,
                              IDirect3DDevice9** d) override {
        HRESULT hr = m_inner->CreateDevice(a, t, w, f, p, d);
        // Stored without AddRef: the pointer is good only while someone else keeps the device
        // alive, and the spy does not affect its lifetime. A failed creation leaves the earlier
        // pointer in place, and a later success overwrites it.
        if (SUCCEEDED(hr)) LastDevice() = *d;
        return hr;
    }

protected:
    // The pointer handed out bypasses the spy: a device created through it, say through
    // IDirect3D9Ex, is not recorded in `LastDevice`.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override { return m_inner->QueryInterface(riid, ppv); }

private:
    ostrel::ComPtr<IDirect3D9> m_inner;
};
