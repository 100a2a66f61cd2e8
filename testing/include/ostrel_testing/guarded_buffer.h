// Test buffers that sit against a no-access page: a read or write one byte past the end (or, on
// the other side, one byte before the start) faults at once, where an ordinary heap block would
// let it pass into memory the process happens to own. Windows only (VirtualAlloc/VirtualProtect).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ostrel::testing {

// Which edge of a buffer touches the no-access page.
enum class GuardSide { End, Start };

// The side this process's guarded buffers take: the environment's OSTREL_GUARD_SIDE ("start";
// anything else or nothing means the end), so that CTest can run one test program once per side.
GuardSide ProcessGuardSide();

class GuardedBuffer {
public:
    GuardedBuffer() = default;
    // size bytes, zero-filled. With the end guarded, the start is aligned down to `alignment`, so up
    // to alignment - 1 bytes lie unguarded past the end; with the start guarded the start is at a
    // page boundary. Throws std::bad_alloc when the pages cannot be had.
    explicit GuardedBuffer(size_t size, GuardSide side = ProcessGuardSide(), size_t alignment = 1);
    ~GuardedBuffer();
    GuardedBuffer(GuardedBuffer&& other) noexcept;
    GuardedBuffer& operator=(GuardedBuffer&& other) noexcept;
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    GuardSide Side() const { return m_side; }

private:
    void Free();

    void* m_region = nullptr;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    GuardSide m_side = GuardSide::End;
};

// Runs access on a thread of its own and tells whether it ended in an access violation; the
// address the violation named goes to *address. The thread ends at the fault, so access must
// hold nothing another thread waits for.
bool AccessFaults(const std::function<void()>& access, const void** address = nullptr);

}  // namespace ostrel::testing
