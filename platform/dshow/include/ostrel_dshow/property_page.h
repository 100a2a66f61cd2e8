// Property page base: a modeless dialog from the module's resources inside a property frame.
// The derived page connects to its object, fills its controls when activated and applies the
// user's changes; the base keeps the site, the dirty flag and the dialog window.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

class CBasePropertyPage : public AggregatableComObject<IPropertyPage> {
public:
    CBasePropertyPage(const wchar_t* name, IUnknown* outer, int dialogId, int titleId);
    ~CBasePropertyPage() override;

    // The name the page was made with, for traces.
    const wchar_t* ObjectName() const { return m_objectName; }

    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
    STDMETHODIMP Show(UINT cmdShow) override;
    STDMETHODIMP Move(LPCRECT rect) override;
    STDMETHODIMP IsPageDirty() override;
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR helpDir) override;
    STDMETHODIMP TranslateAccelerator(MSG* msg) override;

protected:
    virtual HRESULT OnConnect(IUnknown*) { return S_OK; }
    virtual HRESULT OnDisconnect() { return S_OK; }
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnDeactivate() { return S_OK; }
    virtual HRESULT OnApplyChanges() { return S_OK; }
    // Dialog messages; answer 0 for what the page does not handle.
    virtual INT_PTR OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
    // Marks the page changed and tells the frame, which enables its Apply button.
    void SetDirty();

    const wchar_t* m_objectName;
    HWND m_hwnd = nullptr;
    ComPtr<IPropertyPageSite> m_pPageSite;
    bool m_bDirty = false;
    bool m_bObjectSet = false;
    int m_dialogId;
    int m_titleId;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace ostrel::dshow
