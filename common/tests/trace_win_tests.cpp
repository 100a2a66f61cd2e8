// The trace helpers as the debugger sees them, under Wine: the real OutputDebugStringW path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/shared_types_win.h"
#include "ostrel/trace.h"
#include "ostrel_testing/debug_output_capture.h"
#include "tracelog.h"

namespace {

TEST(TraceMessageDebugger, LevelZeroPrintsNothingOtherLevelsReachTheDebugger) {
    ostrel_testing::DebugOutputCapture capture;
    TraceMessage(0, L"hidden %d\r\n", 7);
    TraceMessage(1, L"shown %d\r\n", 7);
    EXPECT_EQ(capture.Lines(), std::vector<std::wstring>{L"shown 7\r\n"});
}

// Runs once without a capture and once with one, as the two may take different routes through the
// debug output call.
TEST(TraceMessageDebugger, TracingKeepsTheThreadsLastError) {
    for (bool captured : {false, true}) {
        ostrel_testing::DebugOutputCapture* capture = captured ? new ostrel_testing::DebugOutputCapture : nullptr;
        // Set after the capture is created, because creating it may change the code itself; for
        // the same reason the code is read before the capture is deleted.
        SetLastError(0x20000005);
        TraceMessage(1, L"text\r\n");
        EXPECT_EQ(GetLastError(), 0x20000005u) << captured;
        delete capture;
    }
}

// In wide formats standard C takes %s as a narrow string, while Windows takes it as a wide one.
// Callers here rely on the Windows meaning, and %ls is wide under both.
TEST(TraceMessageDebugger, PercentSIsAWideStringOnWindows) {
    ostrel_testing::DebugOutputCapture capture;
    TraceMessage(1, L"[%s] [%ls]", L"wide text", L"also wide");
    EXPECT_EQ(capture.Lines(), std::vector<std::wstring>{L"[wide text] [also wide]"});
}

TEST(TraceMessageDebugger, LongWideArgumentIsCutAt2046Characters) {
    ostrel_testing::DebugOutputCapture capture;
    const std::wstring longText(3000, L'a');
    TraceMessage(1, L"%s", longText.c_str());
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::wstring(2046, L'a'));
}

TEST(TraceMessageDebugger, SeveralThreadsKeepTheirOwnText) {
    ostrel_testing::DebugOutputCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each text is a short prefix plus 500 letters, well under the cutting limit, so a
            // damaged ending can only come from threads mixing their text.
            for (int i = 0; i < 50; ++i) TraceMessage(1, L"thread %d line %d %s", t, i, std::wstring(500, L'a' + t).c_str());
        });
    }
    for (auto& thread : threads) thread.join();
    auto lines = capture.Lines();
    // Four threads with 50 lines each.
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines) {
        // Each line is whole: its letters all belong to the thread that wrote it.
        int t = line[7] - L'0';
        // The prefix "thread " fills indexes 0 to 6, so index 7 holds the thread's digit. Thread 2
        // must end in 500 times the letter c.
        EXPECT_EQ(line.substr(line.size() - 500), std::wstring(500, L'a' + t)) << line.substr(0, 20);
    }
}

TEST(DebugMessageStandIn, WritesLevelOneAndDropsLevelZero) {
    ostrel_testing::DebugOutputCapture capture;
    DebugMessage(0, L"StartPreview took %d ms\r\n", 3);
    DebugMessage(1, L"StartPreview ++\r\n");
    EXPECT_EQ(capture.Lines(), std::vector<std::wstring>{L"StartPreview ++\r\n"});
}

TEST(SharedRecords, SizesOnThisArchitecture) {
    // The first two sizes are the same for 32-bit and 64-bit builds; the third depends on the
    // pointer size, 40 bytes with 4-byte pointers and 48 otherwise.
    EXPECT_EQ(sizeof(SourceReaderTechnique::DeviceProperty), 548u);
    EXPECT_EQ(sizeof(CameraProperty), 20u);
    EXPECT_EQ(sizeof(BayerPropPageValue), sizeof(void*) == 4 ? 40u : 48u);
}

}  // namespace
