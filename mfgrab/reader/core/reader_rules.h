// The source reader's decision rules, kept apart from Media Foundation so they build and test
// natively: format names of the format list, the native-type match, the format index of a
// format change, device-path matching, the frame-rate measurement, which states reach the
// host's callback, and the Bayer settings kept for the recording set-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ostrel/guid.h"
#include "ostrel/shared_types.h"

namespace mfgrab {

// Subtypes as the portable GUID of common (Windows' layout, copied across on the Windows side).
using ostrel::Fourcc;
using ostrel::Guid;
using ostrel::SubtypeFromCode;

constexpr Guid kSubtypeBase = SubtypeFromCode(0);
constexpr Guid kSubtypeMJPG = SubtypeFromCode(Fourcc('M', 'J', 'P', 'G'));
constexpr Guid kSubtypeUYVY = SubtypeFromCode(Fourcc('U', 'Y', 'V', 'Y'));
constexpr Guid kSubtypeYVYU = SubtypeFromCode(Fourcc('Y', 'V', 'Y', 'U'));
constexpr Guid kSubtypeYUY2 = SubtypeFromCode(Fourcc('Y', 'U', 'Y', '2'));
constexpr Guid kSubtypeH264 = SubtypeFromCode(Fourcc('H', '2', '6', '4'));
constexpr Guid kSubtypeNV12 = SubtypeFromCode(Fourcc('N', 'V', '1', '2'));
constexpr Guid kSubtypeL8 = SubtypeFromCode(0x32);
constexpr Guid kSubtypeL16 = SubtypeFromCode(0x51);

// Name of a subtype in the format lists ("MJPG", "UYVY", "YVYU", "YUY2", "L8", "L16", "H264"),
// or null for a kind the lists skip.
const char* FormatListName(const Guid& subtype);

// Writes the name and its terminator into the entry; the bytes after the terminator stay.
void WriteFormatName(CameraProperty& entry, const char* name);

// Subtype of a format change's index (0 UYVY, 1 MJPG, 2 H264, 3 YUY2, 4 YVYU); false for any
// other index, which names no format.
bool SubtypeForFormatIndex(uint32_t index, Guid* subtype);

// Whole frames per second of a rate ratio, rounded down; 0 for a zero denominator.
uint32_t WholeFrameRate(uint32_t numerator, uint32_t denominator);

// The format the pipeline holds: the host's choice, or the camera's current one.
struct HeldFormat {
    Guid subtype;
    uint32_t width;
    uint32_t height;
    uint32_t frameRate;
};
// Width, height and rate 0 with the base subtype: no format was chosen.
bool IsNoFormatChosen(const HeldFormat& held);

struct NativeType {
    Guid subtype;
    uint32_t width;
    uint32_t height;
    uint32_t rateNumerator;
    uint32_t rateDenominator;
};
// Exact match of subtype and size, and whole frame rate equal to the held one (30000/1001
// counts as 29). A type with no usable rate (zero denominator) never matches.
bool NativeTypeMatches(const HeldFormat& held, const NativeType& type);

// Milliseconds the decoding thread waits for a frame at the given rate; 0 fps keeps `current`.
uint32_t FrameWaitTime(uint32_t framesPerSecond, uint32_t current);

// Copies a device path whole (up to capacity - 1 characters), always terminated.
void CopyDevicePath(wchar_t* dst, size_t capacity, const wchar_t* src);

// Whether a host's DirectShow device path and a Media Foundation symbolic link name the same
// device: both compared up to their first '{' (whole when there is none), ignoring case.
bool DevicePathMatchesLink(const wchar_t* devicePath, const wchar_t* symbolicLink);

// Frames per second over at least one second of `clock` ticks (milliseconds), from a frame
// count that the caller reads and resets only when a new value is due.
class FrameRateMeter {
public:
    template <class TakeCount>
    int32_t Measure(long now, TakeCount takeCount) {
        if (m_lastClock == 0) m_lastClock = now;
        const double elapsed = static_cast<unsigned long>(now - m_lastClock) / 1000.0;
        if (elapsed >= 1.0) {
            const uint32_t count = takeCount();
            m_rate = static_cast<int32_t>(count / elapsed);
            m_lastClock = now;
        }
        return m_rate;
    }
    void Reset() { m_lastClock = 0; m_rate = 0; }

private:
    long m_lastClock = 0;
    int32_t m_rate = 0;
};

// The state of a pipeline object that no start has set yet: none the host is told of.
constexpr SourceReaderStatus kNoSourceReaderState = static_cast<SourceReaderStatus>(0);
// The states a WM_SOURCEREADER_NOTIFY reports to the host's callback: from a started preview to
// the released pipeline.
constexpr bool IsNotifiedState(SourceReaderStatus state) {
    return state >= SOURCEREADER_PREVIEW_STARTED && state <= SOURCEREADER_RELEASED;
}
// The states an IDC_SOURCEREADER_ERROR reports: a failed or refused recording.
constexpr bool IsErrorState(SourceReaderStatus state) {
    return state >= SOURCEREADER_FAILED && state <= SOURCEREADER_INVALID_FILE;
}

// The Bayer settings the library keeps for the recording set-up: the host's last record, whose
// matrix field points at the library's own block of nine floats, or is null before a record is
// kept (and again after ReleaseMatrix).
class BayerValueStore {
public:
    static constexpr size_t kMatrixSize = 9;

    // Takes the nine integer fields; the matrix's floats are copied into the library's block
    // (made zero-filled when there is none), and a record without a matrix leaves the block's
    // values as they were.
    void Keep(const BayerPropPageValue& values);
    // Frees the block: the next record gets a fresh zero-filled one.
    void ReleaseMatrix();
    const BayerPropPageValue& Values() const { return m_values; }
    // A record was kept since the store began or was last emptied.
    bool Kept() const { return m_kept; }
    // Empties the store once a recording set-up has handed its record on.
    void Forget();

private:
    bool m_kept = false;
    BayerPropPageValue m_values{};
    std::unique_ptr<std::array<float, kMatrixSize>> m_matrix;
};

}  // namespace mfgrab
