/*
 * Places a buffer directly against a no-access page, so that stepping over that edge faults at
 * once. AccessFaults observes such a fault: it runs the access on its own thread, and a vectored
 * handler notes the violation in g_probe and ends that thread before the process can die of it.
 * g_probe is a single shared record, so calls of AccessFaults must not overlap.
 */
#include "ostrel_testing/guarded_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ostrel::testing {

namespace {

size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// The thread AccessFaults watches, and what its fault named. Only one probe runs at a time.
struct Probe {
    DWORD threadId = 0;
    bool faulted = false;
    const void* address = nullptr;
};
Probe g_probe;

LONG CALLBACK EndProbeOnFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Faults of other threads and other kinds of exception go on to the next handler.
    if (GetCurrentThreadId() != g_probe.threadId || record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    g_probe.faulted = true;
    // For an access violation the second parameter is the address that was touched; the first
    // tells a read from a write.
    if (record->NumberParameters >= 2) g_probe.address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
    // Does not return, so the faulting instruction is not retried; destructors of objects inside
    // the access do not run.
    ExitThread(1);
}

DWORD WINAPI RunProbe(void* parameter) {
    (*static_cast<const std::function<void()>*>(parameter))();
    return 0;
}

}  // namespace

GuardSide ProcessGuardSide() {
    // Read once, on the first call; later changes to the environment have no effect.
    static const GuardSide side = [] {
        const char* value = std::getenv("OSTREL_GUARD_SIDE");
        return value != nullptr && std::strcmp(value, "start") == 0 ? GuardSide::Start : GuardSide::End;
    }();
    return side;
}

GuardedBuffer::GuardedBuffer(size_t size, GuardSide side, size_t alignment) : m_size(size), m_side(side) {
    const size_t page = PageSize();
    // Rounds up to whole pages: with 4096-byte pages, 4096 bytes take one page and 4097 take two.
    // One more page is added for the guard.
    const size_t dataPages = (size + page - 1) / page;
    const size_t regionSize = (dataPages + 1) * page;
    m_region = VirtualAlloc(nullptr, regionSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (m_region == nullptr) throw std::bad_alloc();
    auto* region = static_cast<uint8_t*>(m_region);
    uint8_t* guard = side == GuardSide::End ? region + dataPages * page : region;
    DWORD old = 0;
    if (!VirtualProtect(guard, page, PAGE_NOACCESS, &old)) {
        // The destructor does not run when a constructor throws, so the region is released here.
        Free();
        throw std::bad_alloc();
    }
    if (side == GuardSide::Start) {
        m_data = region + page;
    } else {
        // Counts back from the guard. With the guard at 0x2000, size 100 and alignment 16, the
        // start 0x1F9C drops to 0x1F90, leaving 12 bytes between the end and the guard.
        const uintptr_t start = reinterpret_cast<uintptr_t>(guard) - size;
        m_data = reinterpret_cast<uint8_t*>(alignment > 1 ? start / alignment * alignment : start);
    }
}

GuardedBuffer::~GuardedBuffer() { Free(); }

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : m_region(std::exchange(other.m_region, nullptr)), m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)), m_side(other.m_side) {}

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        m_region = std::exchange(other.m_region, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_side = other.m_side;
    }
    return *this;
}

void GuardedBuffer::Free() {
    if (m_region != nullptr) VirtualFree(m_region, 0, MEM_RELEASE);
    m_region = nullptr;
    m_data = nullptr;
    m_size = 0;
}

bool AccessFaults(const std::function<void()>& access, const void** address) {
    g_probe = Probe{};
    void* handler = AddVectoredExceptionHandler(1, EndProbeOnFault);
    if (handler == nullptr) return false;
    // Starts suspended so that the thread id is in g_probe before the access can fault; the
    // handler compares against it.
    HANDLE thread = CreateThread(nullptr, 0, RunProbe, const_cast<std::function<void()>*>(&access), CREATE_SUSPENDED,
                                 &g_probe.threadId);
    bool faulted = false;
    if (thread != nullptr) {
        ResumeThread(thread);
        // The thread uses the caller's function object by address, so it must have ended before
        // this returns.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        faulted = g_probe.faulted;
        if (address != nullptr) *address = g_probe.address;
    }
    RemoveVectoredExceptionHandler(handler);
    return faulted;
}

}  // namespace ostrel::testing
