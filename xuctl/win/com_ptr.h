// A minimal owning COM pointer: one Release per reference, no manual release paths.
#pragma once

#include <unknwn.h>

namespace xuctl {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    // For out-parameters: releases what is held and hands out the slot.
    T** Put() {
        Reset();
        return &m_ptr;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    T* Detach() {
        T* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }
    void Reset() {
        if (m_ptr != nullptr) {
            T* p = m_ptr;
            m_ptr = nullptr;
            p->Release();
        }
    }

private:
    T* m_ptr = nullptr;
};

}  // namespace xuctl
