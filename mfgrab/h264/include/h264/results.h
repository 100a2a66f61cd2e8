// Result codes of the H.264 parser. The values are the Windows HRESULTs the decoder compares
// with (S_OK, S_FALSE, E_FAIL, E_UNEXPECTED), spelled out so that the parser stays portable.
#pragma once

#include <cstdint>

typedef int32_t H264Result;

constexpr H264Result kH264Ok = 0;                                           // S_OK
constexpr H264Result kH264False = 1;                                        // S_FALSE
constexpr H264Result kH264Fail = static_cast<H264Result>(0x80004005u);      // E_FAIL
constexpr H264Result kH264Unexpected = static_cast<H264Result>(0x8000FFFFu);  // E_UNEXPECTED

// The bit reader's codes. They have the severity bit set, so they are failures as HRESULTs too:
// the parser returns them when a unit ends early or holds an impossible code.
enum H264BitstreamCode : uint32_t {
    kH264ReadTooWide = 0xA0000001u,       // more than 32 bits at once (an Exp-Golomb code too long)
    kH264ReadPastEnd = 0xA0000002u,       // a read beyond the unit
    kH264ReservedBitsSet = 0xA0000003u,   // nonzero reserved bits in a sequence parameter set
};

constexpr bool H264Failed(H264Result result) { return result < 0; }
