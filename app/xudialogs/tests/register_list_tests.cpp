/*
 * Checks which lines ScanRegisterList finds in a text and how it cuts them up. A register counts
 * only after a CR LF, when it starts with 60 and has ten characters: slave (2), separator, address
 * (4), separator, data (2). Scan passes the text with its length, and Fields joins the three parts
 * with bars for a single comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "xudialogs/register_list.h"

namespace {

using xudialogs::RegisterLine;
using xudialogs::ScanRegisterList;

std::vector<RegisterLine> Scan(const std::string& text) {
    return ScanRegisterList(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::wstring Fields(const RegisterLine& l) {
    return std::wstring(l.slave, 2) + L"|" + std::wstring(l.address, 4) + L"|" + std::wstring(l.data, 2);
}

TEST(RegisterList, HeaderThenTwoRegisters) {
    const auto lines = Scan("slave addr data\r\n60 3012 05\r\n60,31a0,1F\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[0]), L"60|3012|05");
    EXPECT_EQ(Fields(lines[1]), L"60|31a0|1F");
}

// The truncated line has nine characters after its break, one too few. The NUL case gives its
// length, 15, because a plain literal would end at the NUL.
TEST(RegisterList, CasesThatYieldNothingOrLess) {
    struct Case { const char* name; std::string text; size_t count; };
    const Case cases[] = {
        {"first line is never a register", "60 3012 05\r\n", 0},
        {"LF only", "x\n60 3012 05\n", 0},
        {"other slave", "x\r\n61 3012 05\r\n", 0},
        {"truncated line", "x\r\n60 3012 0", 0},
        {"exactly ten characters", "x\r\n60 3012 05", 1},
        {"empty file", "", 0},
        {"only a line break", "\r\n", 0},
        {"break and slave only", "\r\n60", 0},
        {"long line then register", "x" + std::string(100000, 'y') + "\r\n60 3012 05", 1},
        {"embedded NUL does not end the scan", std::string("x\0y\r\n60 3012 05", 15), 1},
        {"back to back", "x\r\n60 3012 05\r\n60 3013 06", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.text).size(), c.count) << c.name;
}

TEST(RegisterList, SearchGoesOnAfterTheDataByte) {
    // A break inside a recognised line's ten characters is not searched again.
    const auto lines = Scan("x\r\n60\r\n60 1 2\r\n60 4444 44");
    // The first line takes the ten characters 60\r\n60 1 2, so \r and 1 fall on the separators and
    // the inner break starts no line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[0]), L"60|\n60 | 2");
    EXPECT_EQ(Fields(lines[1]), L"60|4444|44");
}

TEST(RegisterList, JunkDigitsAreKeptForTheHexReader) {
    const auto lines = Scan("x\r\n60_zz12_G5 trailing");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Fields(lines[0]), L"60|zz12|G5");
    EXPECT_TRUE(ScanRegisterList(nullptr, 10).empty());
}

}  // namespace
