/*
 * Checks trace formatting and cutting without a debugger. The fixture sends each trace to a sink
 * that stores it in a global list, emptied before every test, while the last test calls the
 * formatter directly on a small buffer.
 */
#include "ostrel/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because the sink is a plain function and can't carry a list of its own.
std::vector<std::wstring> g_lines;
void RecordLine(const wchar_t* text) { g_lines.emplace_back(text); }

class TraceMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        ostrel::SetTraceSink(RecordLine);
    }
};

TEST_F(TraceMessageTest, LevelZeroPrintsNothing) {
    TraceMessage(0, L"silent %d", 1);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(TraceMessageTest, FormatsWideArgumentsAndNumbers) {
    TraceMessage(1, L"%ls=%d 0x%x %ls", L"value", -5, 0x20000010u, L"\u00e9t\u00e9");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], L"value=-5 0x20000010 \u00e9t\u00e9");
}

TEST_F(TraceMessageTest, LongTextIsCutAt2046Characters) {
    const std::wstring longText(5000, L'x');
    // Lengths just below, at and just above the limit, then far beyond it.
    for (size_t length : {size_t{2045}, size_t{2046}, size_t{2047}, size_t{5000}}) {
        g_lines.clear();
        TraceMessage(1, L"%ls", longText.substr(0, length).c_str());
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0].size(), std::min<size_t>(length, 2046)) << length;
    }
}

TEST(FormatWide, TinyBuffersStayTerminated) {
    wchar_t buffer[4] = {L'#', L'#', L'#', L'#'};
    // FormatWide takes a va_list, which only a variadic function can build, hence this wrapper.
    auto format = [&](size_t capacity, const wchar_t* fmt, ...) {
        va_list args;
        va_start(args, fmt);
        size_t n = ostrel::FormatWide(buffer, capacity, fmt, args);
        va_end(args);
        return n;
    };
    // A capacity of 1 has room for the terminator alone.
    EXPECT_EQ(format(1, L"%d", 1234), 0u);
    EXPECT_EQ(buffer[0], L'\0');
    // Three characters and the terminator fill the buffer, so 1234 becomes 123.
    EXPECT_EQ(format(4, L"%d", 1234), 3u);
    EXPECT_EQ(std::wstring(buffer), L"123");
    // A null format must also wipe the text left by the call before.
    EXPECT_EQ(format(4, nullptr), 0u);
    EXPECT_EQ(buffer[0], L'\0');
}

}  // namespace
