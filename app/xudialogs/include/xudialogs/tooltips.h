// Balloon tips for the controls of the Extension Unit dialogs: one tip window per control, with
// the string and control lists fixed per camera type (generated from the dialog data files).
#pragma once

#include <windows.h>

namespace xudialogs {

struct TipList {
    int cameraType;
    const int* stringIds;
    const int* controlIds;
    int count;
};

// The tip list of a camera type, or null when the type has none.
const TipList* FindTipList(int cameraType);

class ToolTipControl {
public:
    static ToolTipControl* GetInstance();

    int CreateTooltipForControls(HWND dialog, int cameraType);
    int AssignControlID(HWND dialog, const int* stringIds, const int* controlIds, int count);
    int InitializeTooltip(HWND dialog, int stringId, int controlId);

    int ControlCount() const { return m_count; }
    const wchar_t* Text() const { return m_text; }

private:
    ToolTipControl() = default;
    wchar_t m_text[260] = {};
    int m_count = 0;
};

// One tip window for one control, showing the singleton's text buffer.
int CreateToolTip(HWND dialog, HWND control, ToolTipControl* owner);

}  // namespace xudialogs
