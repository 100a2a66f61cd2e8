// The property page shared by the two DirectShow Bayer libraries: gamma, contrast and black
// level sliders with their boxes, the colour-correction box and matrix edits, the Default button
// and the "Enable Debug Print" box; the 8-bit page adds the pixel-order and method radios.
// Every change goes to the filter at once through IBayerProcess; Apply sends the whole set again
// and reports it to the application; closing without Apply puts back what the filter had.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <windows.h>

#include "bayer_filters/bayer_filters.h"
#include "ostrel_dshow/property_page.h"

namespace ostrel::bayer {

// What differs between the 8-bit and the 10-bit page.
struct PageVariant {
    bool hasOrderAndMethod;
    int rangeHintId;
    int errorTextId;
    int32_t contrastLevel;  // level after construction and after Default (gamma is 4 on both)
    int32_t blackLevel;
    std::array<float, 9> defaultMatrix;  // what Default writes into the matrix
    bool defaultSendsEverything;         // 8-bit: Default sends each value; 10-bit: only the CC enable
    bool ccBoxSendsMatrix;               // 10-bit: the CC box also sends the edited matrix
};

// The values the page shows and sends, and the copy Cancel restores.
struct PageValues {
    int32_t pixelOrder = 0;
    int32_t method = 0;
    int32_t ccEnable = 0;
    int32_t gammaEnable = 0, gammaLevel = 4;
    int32_t contrastEnable = 0, contrastLevel = 0;
    int32_t blackEnable = 0, blackLevel = 0;
    std::array<float, 9> matrix{};
};

// Decides a digit typed into a matrix edit whose text (before the keystroke) is `text`; the text
// may gain a "." first (then `rewritten` is set). Keeps typed values within -10 to 10.
struct DigitDecision {
    bool allowed;
    bool rewritten;
    std::wstring text;
};
DigitDecision ValidateMatrixDigit(std::wstring text, wchar_t digit);

class CBayerPropertyPageBase : public dshow::CBasePropertyPage, public BayerLibraryObject {
public:
    CBayerPropertyPageBase(const wchar_t* name, IUnknown* outer, const PageVariant& variant);
    ~CBayerPropertyPageBase() override;

    // Reads the filter's values into the page and takes the restore copy.
    void LoadFilterValues();
    // The "Default" button.
    void RestoreDefaultValues();
    // Validates all nine edits first; stores them into the matrix only when each is within
    // -10 to 10 (else shows the error text and stores nothing). 1 when stored.
    int ReadColorCorrectionEditControl();
    void WriteColorCorrectionEditControl();

    const PageValues& Values() const { return m_values; }
    HWND Dialog() const { return m_hwnd; }

protected:
    HRESULT OnConnect(IUnknown* unknown) override;
    HRESULT OnDisconnect() override;
    HRESULT OnActivate() override;
    HRESULT OnDeactivate() override;
    HRESULT OnApplyChanges() override;
    INT_PTR OnReceiveMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Calls the application's registered callback (if any) with the page's current values.
    virtual void NotifyApplied(float* matrix) = 0;

    PageValues m_values;
    float* m_pColorCorrectionMatrix = nullptr;  // the filter's own matrix once connected
    dshow::ComPtr<IBayerProcess> m_pBayer;

private:
    void OnCommand(int id);
    void OnSlider(HWND slider, int code);
    void RestoreFilter();
    void ShowError(bool show);
    void ShowEnables();
    void SetSlider(int sliderId, int valueId, int32_t level, bool enabled);

    const PageVariant& m_variant;
    bool m_active = false;
    std::array<float, 9> m_ownMatrix{};
    HFONT m_boldFont = nullptr;
};

}  // namespace ostrel::bayer
