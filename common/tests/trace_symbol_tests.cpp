// A module whose link line names advapi32 (which exports the system's event-tracing function
// TraceMessage) before the suite's library still reaches the suite's trace helper.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/trace.h"
#include "ostrel_testing/debug_output_capture.h"

TEST(TraceMessageSymbol, SystemLibraryFirstStillTracesThroughTheSuitesHelper) {
    ostrel_testing::DebugOutputCapture capture;
    TraceMessage(1, L"PC Freq %lf\n", 10000.0);
    EXPECT_EQ(capture.Lines(), std::vector<std::wstring>{L"PC Freq 10000.000000\n"});
}
