// The H.264 parser of the hardware decoder: it reads the parameter sets at the start of a key
// frame sample, the NAL unit headers, the header of the first slice of each picture (up to its
// reference marking) and derives the picture order count. The accelerator parses the rest.
//
// Input is an Annex B byte stream: each NAL unit starts with 00 00 01 or 00 00 00 01 and ends
// where the next start code begins (trailing zero bytes excluded). Every read stays inside the
// unit it belongs to; a unit that ends early gives kH264ReadPastEnd (or another of the bit
// reader's codes) as the result, never an exception and never a read past the sample.
//
// The object holds no allocation; it is used from one thread at a time.
#pragma once

#include "h264/bit_reader.h"
#include "h264/mf_buffer.h"
#include "h264/records.h"
#include "h264/results.h"

#include <cstdint>

class H264StreamParser {
public:
    H264StreamParser();

    // Parses the sequence parameter set that must open the sample and the picture parameter
    // set that must follow it. On success both records (and the picture size) are replaced and
    // *offset is the offset of the first byte after the picture parameter set (23 for the
    // camera's stream). On failure the records in force are left as they were.
    H264Result ParseParameterSets(const uint8_t* data, uint32_t size, uint32_t* offset);

    // Takes the next NAL unit from the buffer's read offset on: the first start code there (for
    // the camera's samples, right at the offset). S_OK after one unit: the read offset is left
    // just after its NAL header byte and *unitSize is how far it moved (5 for a unit with a
    // 4-byte start code right at the offset); slices (types 1 and 5) have their header parsed.
    // The next call goes on to the unit after it. S_FALSE when the buffer holds no further unit
    // (it is emptied) or the unit's forbidden bit is set (the offset moves past its header).
    // The failure of a slice header parse is returned as it is.
    H264Result ParseNextNalUnit(CMFBuffer& buffer, uint32_t* unitSize);

    const SpsRecord& Sps() const { return m_sps; }
    const PpsRecord& Pps() const { return m_pps; }
    const SliceHeaderRecord& SliceHeader() const { return m_slice; }
    const PictureOrderState& PictureOrder() const { return m_poc; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t NalUnitType() const { return m_nalUnitType; }
    uint8_t NalRefIdc() const { return m_nalRefIdc; }
    // Bytes from the start of the last unit to its NAL header: 4 for 00 00 00 01, 3 for 00 00 01.
    uint32_t NalPrefixSize() const { return m_nalPrefixSize; }

private:
    H264Result ParseSPS(SpsRecord& sps, uint32_t& width, uint32_t& height);
    void ParseVUI(SpsRecord& sps);
    H264Result ParsePPS(PpsRecord& pps, const SpsRecord& sps);
    void ParseScalingList(unsigned size, uint8_t* list, const uint8_t* defaultList,
                          const uint8_t* fallbackList);
    H264Result ParseSliceHeader();
    bool ParseRefPicListModification(unsigned list);  // false for a command above 3
    void SkipPredWeightTable();
    void ParseDecRefPicMarking();
    void ComputePictureOrder();

    uint32_t m_nalUnitType;
    uint8_t m_nalRefIdc;
    uint32_t m_nalPrefixSize;
    SpsRecord m_sps;
    PpsRecord m_pps;
    SliceHeaderRecord m_slice;
    PictureOrderState m_poc;
    uint32_t m_width;
    uint32_t m_height;
    H264BitReader m_reader;
};
