// Pure rules the Extension Unit dialogs apply to values: reading typed numbers, range checks,
// hex pairs, and the code tables shared by several control patterns. No Windows header, so they
// build and test natively.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xudialogs {

// (value(high) << 4) | value(low); '0'-'9', 'A'-'F', 'a'-'f' count, any other character is 0.
uint8_t HexCharsToByte(wchar_t high, wchar_t low);

// The number typed into an edit: leading decimal digits, read as unsigned. Empty or non-numeric
// text reads as 0; a number beyond 32 bits saturates (and so lies outside every range).
uint32_t ParseUnsignedText(const wchar_t* text);

inline bool InRange(uint32_t value, uint32_t minimum, uint32_t maximum) {
    return value >= minimum && value <= maximum;
}

// Writes value as unsigned decimal into out[capacity] (capacity >= 11 holds every value).
void FormatUnsigned(uint32_t value, wchar_t* out, size_t capacity);

// HDR value list "1", "2", "4", "8": the index of the highest set bit among 8, 4, 2 and 1;
// a value with none of them keeps the stored index.
int HdrIndexForValue(uint32_t value, int storedIndex);

// Flip pair: the code for the two box states, and the states a code stands for. codes[] lists
// the code of none, horizontal, vertical and both (0, 1, 2, 3 or 1, 3, 2, 4 ...).
struct FlipCodes {
    uint32_t none, horizontal, vertical, both;
};
uint32_t FlipCodeFor(const FlipCodes& codes, bool horizontal, bool vertical);
// False when the code is none of the four: the boxes stay as they are.
bool FlipStatesFor(const FlipCodes& codes, uint32_t code, bool* horizontal, bool* vertical);

// A typed hex field of a fixed number of digits (the register tools' address and data fields).
enum class HexFieldCheck { Fits, Empty, DoesNotFit };
HexFieldCheck CheckHexField(const wchar_t* text, size_t digits);

}  // namespace xudialogs
