/*
 * Runs tables of typed text, characters and register values through the conversions behind the
 * dialogs' fields and compares each result with a fixed answer. No window or device takes part, so
 * a failure points at the rule itself. Most tables mix ordinary input with empty, null, junk or
 * oversized input, because the dialogs pass on whatever was typed. The range test chains the
 * parser into the range check, so it relies on what the parser returns for bad text.
 */
#include <gtest/gtest.h>

#include "xudialogs/value_rules.h"

namespace {

using namespace xudialogs;

TEST(HexCharsToByte, DigitsOfBothCasesAndJunk) {
    struct Case { wchar_t high, low; uint8_t expected; };
    // A character that is no hex digit counts as 0 and the other keeps its place: '1','Z' gives
    // 0x10, while 'x','7' gives 0x07.
    const Case cases[] = {
        {L'a', L'F', 0xAF}, {L'x', L'7', 0x07}, {L'G', L'5', 0x05}, {L'1', L'Z', 0x10},
        {L'3', L'0', 0x30}, {L'f', L'f', 0xFF}, {L'\0', L'\0', 0x00}, {0x0660, L'9', 0x09},
    };
    for (const Case& c : cases) EXPECT_EQ(HexCharsToByte(c.high, c.low), c.expected) << int(c.high) << " " << int(c.low);
}

TEST(ParseUnsignedText, TypedNumbers) {
    struct Case { const wchar_t* text; uint32_t expected; };
    // Parsing skips a leading blank, stops at the first non-digit ("12ab" gives 12) and holds at
    // 4294967295 when the number is too large.
    const Case cases[] = {
        {L"", 0}, {nullptr, 0}, {L"abc", 0}, {L"8000", 8000}, {L"0012", 12}, {L"12ab", 12},
        {L"1000000", 1000000}, {L"4294967295", 4294967295u}, {L"99999999999", 4294967295u}, {L" 42", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseUnsignedText(c.text), c.expected) << (c.text ? "" : "null");
}

TEST(InRange, ExposureCompensationBounds) {
    struct Case { const wchar_t* text; bool accepted; };
    // Both bounds are accepted. Empty and junk text parse to 0, which falls below 8000 and so
    // needs no check of its own.
    const Case cases[] = {{L"7999", false}, {L"8000", true}, {L"1000000", true}, {L"1000001", false},
                          {L"", false}, {L"x", false}, {L"99999999999", false}};
    for (const Case& c : cases) EXPECT_EQ(InRange(ParseUnsignedText(c.text), 8000, 1000000), c.accepted) << c.text[0];
}

TEST(FormatUnsigned, FullRangeAndShortBuffer) {
    wchar_t out[16];
    FormatUnsigned(0, out, 16);
    EXPECT_STREQ(out, L"0");
    FormatUnsigned(4294967295u, out, 16);
    EXPECT_STREQ(out, L"4294967295");
    // The size counts the terminator: 3 leaves room for two digits, and the leading ones are kept.
    FormatUnsigned(12345, out, 3);
    EXPECT_STREQ(out, L"12");
}

TEST(HdrIndexForValue, HighestSetBit) {
    EXPECT_EQ(HdrIndexForValue(8, 0), 3);
    EXPECT_EQ(HdrIndexForValue(4, 0), 2);
    EXPECT_EQ(HdrIndexForValue(2, 0), 1);
    EXPECT_EQ(HdrIndexForValue(1, 3), 0);
    // 12 is 8 + 4, and the higher bit decides, giving index 3. With no bit set, or with 16, the
    // second argument comes back.
    EXPECT_EQ(HdrIndexForValue(12, 0), 3);
    EXPECT_EQ(HdrIndexForValue(0, 2), 2);
    EXPECT_EQ(HdrIndexForValue(16, 1), 1);
}

TEST(FlipCodes, BothSchemesRoundTrip) {
    const FlipCodes zeroToThree = {0, 1, 2, 3};
    const FlipCodes oneToFour = {1, 3, 2, 4};  // none, horizontal, vertical, both
    for (const FlipCodes& codes : {zeroToThree, oneToFour}) {
        for (int h = 0; h < 2; ++h) {
            for (int v = 0; v < 2; ++v) {
                // Starting from the opposite of the expected states makes an output that was never
                // written fail the test.
                bool rh = !h, rv = !v;
                ASSERT_TRUE(FlipStatesFor(codes, FlipCodeFor(codes, h, v), &rh, &rv));
                EXPECT_EQ(rh, bool(h));
                EXPECT_EQ(rv, bool(v));
            }
        }
    }
    EXPECT_EQ(FlipCodeFor(oneToFour, true, false), 3u);
    bool h = true, v = true;
    EXPECT_FALSE(FlipStatesFor(zeroToThree, 7, &h, &v));
    EXPECT_TRUE(h && v);  // an unknown code leaves the boxes
}

}  // namespace

TEST(CheckHexField, DigitsCountAndHexOnly) {
    struct Case {
        const wchar_t* text;
        size_t digits;
        HexFieldCheck expected;
    };
    // The length must match exactly, and a leading blank is refused here although
    // ParseUnsignedText skips it.
    const Case cases[] = {
        {L"", 2, HexFieldCheck::Empty},         {nullptr, 2, HexFieldCheck::Empty},
        {L"3c", 2, HexFieldCheck::Fits},        {L"3C", 2, HexFieldCheck::Fits},
        {L"3", 2, HexFieldCheck::DoesNotFit},   {L"3c0", 2, HexFieldCheck::DoesNotFit},
        {L"0g", 2, HexFieldCheck::DoesNotFit},  {L" 3c", 2, HexFieldCheck::DoesNotFit},
        {L"30aF", 4, HexFieldCheck::Fits},      {L"30a", 4, HexFieldCheck::DoesNotFit},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckHexField(c.text, c.digits), c.expected) << (c.text ? "text" : "null");
}
