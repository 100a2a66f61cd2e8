#include "ostrel/last_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

// The two threads take turns through atomics only: a system call in between (a join, a wait)
// may set the code of its own thread.
TEST(LastErrorCode, EachThreadKeepsItsOwnCode) {
    std::atomic<int> turn{0};
    uint32_t otherStart = 1, otherEnd = 0;
    std::thread other([&] {
        otherStart = ostrel::GetLastErrorCode();
        ostrel::SetLastErrorCode(87);
        turn = 1;
        while (turn != 2) {
        }
        otherEnd = ostrel::GetLastErrorCode();
    });
    while (turn != 1) {
    }
    ostrel::SetLastErrorCode(0x20000010u);
    const uint32_t mine = ostrel::GetLastErrorCode();
    turn = 2;
    other.join();
    EXPECT_EQ(otherStart, 0u);  // a new thread starts clear
    EXPECT_EQ(otherEnd, 87u);
    EXPECT_EQ(mine, 0x20000010u);
}

#ifdef _WIN32
TEST(LastErrorCode, IsTheSystemsCodeOnWindows) {
    ostrel::SetLastErrorCode(1167);
    EXPECT_EQ(::GetLastError(), 1167u);
    ::SetLastError(995);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 995u);
}
#endif
