// Owning smart pointers for COM, shared by every Windows module: ComPtr releases its interface,
// CoTaskMemPtr frees task memory.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <type_traits>
#include <utility>

namespace ostrel {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference of p.
    explicit ComPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    // Takes over a pointer to a class that implements T (MakeComObject's result as an interface).
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(ComPtr<U>&& o) noexcept : m_p(o.Detach()) {}
    ~ComPtr() { Reset(); }
    ComPtr& operator=(const ComPtr& o) {
        if (this != &o) { ComPtr tmp(o); Swap(tmp); }
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) { Reset(); m_p = o.m_p; o.m_p = nullptr; }
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) { Reset(); return *this; }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Releases what is held and hands out the slot for an out parameter.
    T** Put() { Reset(); return &m_p; }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void Reset() { if (m_p) { T* p = m_p; m_p = nullptr; p->Release(); } }
    // Adopts a reference the caller already owns.
    void Attach(T* p) { Reset(); m_p = p; }
    T* Detach() { T* p = m_p; m_p = nullptr; return p; }
    // Hands out a new reference (for an out parameter of a COM method).
    T* CopyOut() const { if (m_p) m_p->AddRef(); return m_p; }
    void Swap(ComPtr& o) { std::swap(m_p, o.m_p); }

    template <typename U>
    HRESULT As(ComPtr<U>* out) const {
        if (!m_p) return E_POINTER;
        return m_p->QueryInterface(__uuidof(U), out->PutVoid());
    }

private:
    T* m_p = nullptr;
};

template <typename T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) { return !a; }
template <typename T>
bool operator!=(const ComPtr<T>& a, std::nullptr_t) { return static_cast<bool>(a); }

// Memory from CoTaskMemAlloc (strings and blocks that COM methods hand out).
template <typename T>
class CoTaskMemPtr {
public:
    CoTaskMemPtr() = default;
    explicit CoTaskMemPtr(T* p) : m_p(p) {}
    CoTaskMemPtr(const CoTaskMemPtr&) = delete;
    CoTaskMemPtr& operator=(const CoTaskMemPtr&) = delete;
    ~CoTaskMemPtr() { CoTaskMemFree(m_p); }
    T* Get() const { return m_p; }
    T** Put() { CoTaskMemFree(m_p); m_p = nullptr; return &m_p; }
    T* Detach() { T* p = m_p; m_p = nullptr; return p; }

private:
    T* m_p = nullptr;
};

}  // namespace ostrel
