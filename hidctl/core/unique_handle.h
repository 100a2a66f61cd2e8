// Sole owner of one operating-system handle: closed when it is replaced, reset or destroyed, and
// never twice. Portable: Traits say what the handle is, its closed value and how to close it:
//   struct Traits {
//       using Handle = ...;
//       static Handle Closed();          // the value of an owner that holds nothing
//       static bool IsOpen(Handle h);    // whether h is a handle to close
//       static void Close(Handle h);
//   };
#pragma once

namespace hidctl {

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return m_handle; }
    bool IsOpen() const { return Traits::IsOpen(m_handle); }

    // Closes what it held (unless it is the handle given) and takes the given one.
    void Reset(Handle handle = Traits::Closed()) {
        const Handle old = m_handle;
        m_handle = handle;
        if (old != handle && Traits::IsOpen(old)) Traits::Close(old);
    }
    // Gives the handle up without closing it.
    Handle Release() {
        const Handle handle = m_handle;
        m_handle = Traits::Closed();
        return handle;
    }

private:
    Handle m_handle = Traits::Closed();
};

}  // namespace hidctl
