// The activation objects an enumeration hands out (MFEnumDeviceSources, MFTEnumEx) as an array
// of task memory: each object is released and the array freed when the list goes.
#pragma once

#include <windows.h>
#include <mfobjects.h>

namespace SourceReaderTechnique {

class ActivateList {
public:
    ActivateList() = default;
    ~ActivateList() { Clear(); }
    ActivateList(const ActivateList&) = delete;
    ActivateList& operator=(const ActivateList&) = delete;

    // The out parameters of an enumeration (what the list held goes first).
    IMFActivate*** PutItems() {
        Clear();
        return &m_items;
    }
    UINT32* PutCount() { return &m_count; }

    UINT32 Count() const { return m_items ? m_count : 0; }
    IMFActivate* operator[](UINT32 index) const { return m_items[index]; }

private:
    void Clear() {
        for (UINT32 i = 0; i < Count(); ++i) {
            if (m_items[i]) m_items[i]->Release();
        }
        CoTaskMemFree(m_items);
        m_items = nullptr;
        m_count = 0;
    }

    IMFActivate** m_items = nullptr;
    UINT32 m_count = 0;
};

}  // namespace SourceReaderTechnique
