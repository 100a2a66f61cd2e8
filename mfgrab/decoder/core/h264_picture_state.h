// What the host side of DXVA2 H.264 decoding keeps from picture to picture: the ring of decode
// surfaces, the reference list, the surface marks and the status number, and how the picture
// parameters of each picture are filled from the parser's records. Portable: no Windows type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dxva_h264.h"
#include "h264/records.h"

namespace mfgrab {

constexpr unsigned kDecodeSurfaces = 33;  // created for the decoder
constexpr unsigned kSurfaceRing = 32;     // used in turn, 0 to 31
constexpr unsigned kMaxReferences = 16;   // what the picture parameters can describe

struct RefPicEntry {
    int32_t picOrderCnt;
    uint16_t frameNum;
    uint16_t surfaceIndex;  // low 7 bits used
    uint32_t sliceType;
    uint32_t longTerm;  // never set: long-term references are not supported
};

struct SurfaceUse {
    bool inUse;
    bool reserved;
    bool reference;
};

// The parser's view of the picture being decoded (its first slice).
struct PictureInputs {
    const SpsRecord& sps;
    const PpsRecord& pps;
    const SliceHeaderRecord& slice;
    int32_t picOrderCnt;
    uint32_t nalUnitType;  // of the first slice
    uint8_t nalRefIdc;     // of the first slice
};

class H264PictureState {
public:
    H264PictureState() { Reset(); }

    // The state of a new stream: no references, no marks, status number 1, and the ring placed
    // so that the first picture uses surface 0.
    void Reset();

    // The surface the next picture is decoded into: 0, 1, ... 31, 0, ...
    uint32_t NextSurface();
    uint32_t CurrentSurface() const { return m_surfaceIndex; }

    // Fills the picture parameters of the picture going into surface `index`. An IDR picture
    // first forgets every reference. Fields it does not name keep what `pp` holds (zeroed at
    // the last key frame). Takes the next status number.
    void FillPictureParameters(const PictureInputs& in, uint32_t index, DxvaPicParamsH264* pp);

    // Enters the picture in surface `index` into the reference list (when it is a reference)
    // and applies its marking.
    void UpdateReferenceList(const PictureInputs& in, uint32_t index);

    size_t ReferenceCount() const { return m_refCount; }
    // Newest first.
    const RefPicEntry& Reference(size_t i) const { return m_refs[i]; }
    const SurfaceUse& Surface(unsigned i) const { return m_surfaces[i]; }
    uint32_t StatusNumber() const { return m_statusNumber; }
    void SetStatusNumber(uint32_t number) { m_statusNumber = number; }

private:
    void ForgetReferences();
    void RemoveReference(size_t position);
    void Unmark(uint16_t surface);

    RefPicEntry m_refs[kMaxReferences];
    size_t m_refCount = 0;
    SurfaceUse m_surfaces[kDecodeSurfaces];
    uint32_t m_statusNumber = 1;
    uint32_t m_surfaceIndex = kSurfaceRing - 1;
};

// The accelerator data as a key frame leaves it: picture parameters zeroed, every quantization
// matrix entry 16 (flat), every slice entry zeroed.
void ResetDxvaData(DxvaPicParamsH264* pp, DxvaQmatrixH264* qm, DxvaSliceH264Short* slices, size_t sliceCount);

// Macroblocks in one picture of the sequence.
uint32_t MacroblocksInPicture(const SpsRecord& sps);

}  // namespace mfgrab
