// The engine tests' main: Google Test in a single-threaded COM apartment, as the program's UI
// thread runs.
#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
