/*
 * Converts between dialog text, list positions and camera codes. The functions work from their
 * arguments alone, touch no window and keep no state, and they settle odd input by a fixed result
 * instead of an error.
 */
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {
// A character that is no hex digit counts as 0, so the pair "G5" becomes 0x05.
uint8_t HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return static_cast<uint8_t>(c - L'0');
    if (c >= L'A' && c <= L'F') return static_cast<uint8_t>(c - L'A' + 10);
    if (c >= L'a' && c <= L'f') return static_cast<uint8_t>(c - L'a' + 10);
    return 0;
}
}  // namespace

uint8_t HexCharsToByte(wchar_t high, wchar_t low) {
    return static_cast<uint8_t>((HexValue(high) << 4) | HexValue(low));
}

// Skips leading blanks and stops at the first other character: " 42ms" gives 42, and text without
// digits gives 0.
uint32_t ParseUnsignedText(const wchar_t* text) {
    if (!text) return 0;
    while (*text == L' ' || *text == L'\t') ++text;
    uint64_t value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + static_cast<uint64_t>(*text - L'0');
        // Checked after each digit, so the 64-bit value cannot overflow: "4294967296" gives
        // 4294967295.
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

void FormatUnsigned(uint32_t value, wchar_t* out, size_t capacity) {
    if (!out || capacity == 0) return;
    // Ten digits hold the largest value, 4294967295; the do loop runs once even for 0.
    wchar_t digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    // The digits were stored last first. A short buffer keeps the leading ones: 12345 with
    // capacity 4 gives "123".
    size_t i = 0;
    while (n > 0 && i + 1 < capacity) out[i++] = digits[--n];
    out[i] = L'\0';
}

// The highest of the four low bits decides: 6 gives index 2. With none set, the stored index
// stays.
int HdrIndexForValue(uint32_t value, int storedIndex) {
    if (value & 8) return 3;
    if (value & 4) return 2;
    if (value & 2) return 1;
    if (value & 1) return 0;
    return storedIndex;
}

uint32_t FlipCodeFor(const FlipCodes& codes, bool horizontal, bool vertical) {
    if (horizontal && vertical) return codes.both;
    if (horizontal) return codes.horizontal;
    if (vertical) return codes.vertical;
    return codes.none;
}

// An unknown code returns false and leaves both outputs untouched.
bool FlipStatesFor(const FlipCodes& codes, uint32_t code, bool* horizontal, bool* vertical) {
    if (code == codes.none) { *horizontal = false; *vertical = false; return true; }
    if (code == codes.horizontal) { *horizontal = true; *vertical = false; return true; }
    if (code == codes.vertical) { *horizontal = false; *vertical = true; return true; }
    if (code == codes.both) { *horizontal = true; *vertical = true; return true; }
    return false;
}

HexFieldCheck CheckHexField(const wchar_t* text, size_t digits) {
    if (!text || !*text) return HexFieldCheck::Empty;
    size_t length = 0;
    for (; text[length]; ++length) {
        const wchar_t c = text[length];
        const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
        if (!hex) return HexFieldCheck::DoesNotFit;
    }
    return length == digits ? HexFieldCheck::Fits : HexFieldCheck::DoesNotFit;
}

}  // namespace xudialogs
