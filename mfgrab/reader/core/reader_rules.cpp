/*
 * Answers questions about formats, rates and device paths from plain values, and holds one record
 * of Bayer settings between calls. The free functions keep no state: names and format indices come
 * from constant tables, and NativeTypeMatches builds on WholeFrameRate. BayerValueStore owns the
 * matrix block its record points into, so the record's pointer has to change together with the
 * block.
 */
#include "reader_rules.h"

#include <cwctype>

namespace mfgrab {
namespace {

struct NamedSubtype {
    Guid subtype;
    const char* name;
};
const NamedSubtype kListed[] = {
    {kSubtypeMJPG, "MJPG"}, {kSubtypeUYVY, "UYVY"}, {kSubtypeYVYU, "YVYU"}, {kSubtypeYUY2, "YUY2"},
    {kSubtypeL8, "L8"},     {kSubtypeL16, "L16"},   {kSubtypeH264, "H264"},
};
const Guid kFormatIndexSubtypes[] = {kSubtypeUYVY, kSubtypeMJPG, kSubtypeH264, kSubtypeYUY2, kSubtypeYVYU};

// Length of the part before the first '{' (the whole text when it has none).
size_t KeyLength(const wchar_t* text) {
    size_t n = 0;
    while (text[n] != L'\0' && text[n] != L'{') ++n;
    return n;
}

}  // namespace

const char* FormatListName(const Guid& subtype) {
    for (const NamedSubtype& entry : kListed) {
        if (entry.subtype == subtype) return entry.name;
    }
    return nullptr;
}

void WriteFormatName(CameraProperty& entry, const char* name) {
    const size_t n = std::strlen(name);
    std::memcpy(entry.szFormat, name, (n < sizeof(entry.szFormat) ? n + 1 : sizeof(entry.szFormat)));
}

bool SubtypeForFormatIndex(uint32_t index, Guid* subtype) {
    if (index >= sizeof(kFormatIndexSubtypes) / sizeof(kFormatIndexSubtypes[0])) return false;
    *subtype = kFormatIndexSubtypes[index];
    return true;
}

uint32_t WholeFrameRate(uint32_t numerator, uint32_t denominator) {
    return denominator == 0 ? 0 : numerator / denominator;
}

bool IsNoFormatChosen(const HeldFormat& held) {
    return held.width == 0 && held.height == 0 && held.frameRate == 0 && held.subtype == kSubtypeBase;
}

bool NativeTypeMatches(const HeldFormat& held, const NativeType& type) {
    // The denominator needs its own test: WholeFrameRate gives 0 for a zero denominator, which
    // would otherwise equal a held rate of 0.
    return type.subtype == held.subtype && type.width == held.width && type.height == held.height &&
           type.rateDenominator != 0 && WholeFrameRate(type.rateNumerator, type.rateDenominator) == held.frameRate;
}

uint32_t FrameWaitTime(uint32_t framesPerSecond, uint32_t current) {
    // Integer division rounds down: 30 fps gives 33 ms and 60 fps gives 16 ms.
    return framesPerSecond == 0 ? current : 1000 / framesPerSecond;
}

void CopyDevicePath(wchar_t* dst, size_t capacity, const wchar_t* src) {
    if (capacity == 0) return;
    size_t i = 0;
    if (src) {
        // Stops one short of the capacity to leave room for the terminator: a capacity of 8 takes
        // at most 7 characters. A null source gives an empty string.
        for (; i + 1 < capacity && src[i] != L'\0'; ++i) dst[i] = src[i];
    }
    dst[i] = L'\0';
}

bool DevicePathMatchesLink(const wchar_t* devicePath, const wchar_t* symbolicLink) {
    if (!devicePath || !symbolicLink) return false;
    const size_t a = KeyLength(devicePath), b = KeyLength(symbolicLink);
    // Equal lengths keep the loop within both texts and stop a path from matching a longer one
    // that merely begins with it.
    if (a != b) return false;
    for (size_t i = 0; i < a; ++i) {
        if (std::towlower(static_cast<wint_t>(devicePath[i])) != std::towlower(static_cast<wint_t>(symbolicLink[i])))
            return false;
    }
    return true;
}

void BayerValueStore::Keep(const BayerPropPageValue& values) {
    if (!m_matrix) m_matrix = std::make_unique<std::array<float, kMatrixSize>>();
    if (values.colorCorrectionMatrix) std::memcpy(m_matrix->data(), values.colorCorrectionMatrix, sizeof(*m_matrix));
    m_values = values;
    // The assignment above brought in the host's own pointer. It is replaced at once, so the
    // stored record never depends on how long the host keeps its matrix.
    m_values.colorCorrectionMatrix = m_matrix->data();
    m_kept = true;
}

void BayerValueStore::Forget() {
    ReleaseMatrix();
    m_values = BayerPropPageValue{};
    m_kept = false;
}

void BayerValueStore::ReleaseMatrix() {
    m_matrix.reset();
    // The pointer led into the freed block. m_kept and the integer fields stay, so Kept() can be
    // true while the matrix is null.
    m_values.colorCorrectionMatrix = nullptr;
}

}  // namespace mfgrab
