/*
 * Turns Annex B bytes into sequence, picture and slice records and a picture order count.
 * ParseParameterSets has to succeed first, because the stored sequence set gives the width of the
 * slice header's fields and the stored picture set tells which optional ones are there.
 * ParseNextNalUnit then walks the sample unit by unit and hands slices to ParseSliceHeader, which
 * ends in ComputePictureOrder. The private parsers share one bit reader, already pointed at the
 * unit, so each must consume exactly the bits of its syntax. A read past the unit throws, and the
 * two public parse methods turn that into a result code.
 */
#include "h264/stream_parser.h"

#include "annexb.h"

#include <cstring>

namespace {

// The default scaling lists of H.264 Tables 7-3 and 7-4, in zig-zag order.
const uint8_t kDefault4x4Intra[16] = {6, 13, 13, 20, 20, 20, 28, 28, 28, 28, 32, 32, 32, 37, 37, 42};
// Serves 4x4 lists 3 to 5, the intra table lists 0 to 2.
const uint8_t kDefault4x4Inter[16] = {10, 14, 14, 20, 20, 20, 24, 24, 24, 24, 27, 27, 27, 30, 30, 34};
const uint8_t kDefault8x8Intra[64] = {
    6,  10, 10, 13, 11, 13, 16, 16, 16, 16, 18, 18, 18, 18, 18, 23, 23, 23, 23, 23, 23, 25,
    25, 25, 25, 25, 25, 25, 27, 27, 27, 27, 27, 27, 27, 27, 29, 29, 29, 29, 29, 29, 29, 31,
    31, 31, 31, 31, 31, 33, 33, 33, 33, 33, 36, 36, 36, 36, 38, 38, 38, 40, 40, 42};
const uint8_t kDefault8x8Inter[64] = {
    9,  13, 13, 15, 13, 15, 17, 17, 17, 17, 19, 19, 19, 19, 19, 21, 21, 21, 21, 21, 21, 22,
    22, 22, 22, 22, 22, 22, 24, 24, 24, 24, 24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 27,
    27, 27, 27, 27, 27, 28, 28, 28, 28, 28, 30, 30, 30, 30, 32, 32, 32, 33, 33, 35};

// Tells whether a sequence set carries the chroma format, bit depth and scaling matrix fields. A
// wrong answer would misplace the fields after them: Main, profile 77, goes straight from the set
// id to log2_max_frame_num_minus4.
bool IsHighProfile(uint32_t profile_idc) {
    switch (profile_idc) {
    case 44: case 83: case 86: case 100: case 110: case 118: case 122:
    case 128: case 134: case 135: case 138: case 139: case 244:
        return true;
    default:
        return false;
    }
}

// slice_type is 0 to 9; the upper five repeat the lower ones.
bool IsPSlice(uint32_t t) { return t == 0 || t == 5; }
bool IsBSlice(uint32_t t) { return t == 1 || t == 6; }
bool IsSPSlice(uint32_t t) { return t == 3 || t == 8; }
bool IsIntraSlice(uint32_t t) { return t == 2 || t == 7 || t == 4 || t == 9; }

// The NAL header byte at `header`; false when its forbidden_zero_bit is set.
bool ReadNalHeader(uint8_t header, uint8_t* refIdc, uint32_t* unitType) {
    // Leaves before writing, so the caller's values survive a refused header. For 0x67 the code
    // below gives refIdc 3 and unitType 7.
    if (header & 0x80) return false;
    *refIdc = static_cast<uint8_t>((header >> 5) & 3);
    *unitType = header & 0x1F;
    return true;
}

}  // namespace

H264StreamParser::H264StreamParser() {
    // The records are plain data: start from all zeros, as the decoder's constructor does.
    m_nalUnitType = 0;
    m_nalRefIdc = 0;
    m_nalPrefixSize = 4;
    // A zero frame_mbs_only_flag makes ParseSliceHeader refuse the first slice of a picture until
    // a set has been stored, since ParseSPS accepts only sets with the flag at 1.
    std::memset(&m_sps, 0, sizeof m_sps);
    std::memset(&m_pps, 0, sizeof m_pps);
    std::memset(&m_slice, 0, sizeof m_slice);
    std::memset(&m_poc, 0, sizeof m_poc);
    m_width = 0;
    m_height = 0;
}

// Finds the end of each set before pointing the reader at it, so neither parse can run into the
// next unit. The picture set is parsed against the new sequence set, not the one in force, because
// its scaling lists may fall back to that set's lists.
H264Result H264StreamParser::ParseParameterSets(const uint8_t* data, uint32_t size, uint32_t* offset) {
    if (data == nullptr || size <= 8) return kH264Fail;
    const uint8_t* const end = data + size;

    // The sample must open with the sequence parameter set.
    size_t prefix = h264::StartCodeLength(data, end);
    // StartCodeLength counts all the leading zeros, so the prefix can be longer than 4. A prefix
    // equal to size means that the 01 was the last byte and there is no header byte to read.
    if (prefix == 0 || prefix >= size) return kH264Fail;
    const uint8_t* header = data + prefix;
    uint8_t refIdc = 0;
    uint32_t unitType = 0;
    if (!ReadNalHeader(*header, &refIdc, &unitType)) return kH264Fail;
    // Written before the type check and not restored by a later failure. After success they still
    // describe the sequence set, as the picture set's header goes only into the locals.
    m_nalRefIdc = refIdc;
    m_nalUnitType = unitType;
    if (unitType != 7) return kH264Fail;

    // Both sets are parsed into copies and take effect together, so a damaged key frame leaves
    // the sets of the last good one in force.
    SpsRecord sps;
    PpsRecord pps;
    // The parsers write optional fields only when the stream carries them, so these zeros stand
    // for the absent ones.
    std::memset(&sps, 0, sizeof sps);
    std::memset(&pps, 0, sizeof pps);
    uint32_t width = 0;
    uint32_t height = 0;
    try {
        // Zeros in front of the next start code are left out of the unit, so spsEnd points at the
        // first of them and the whole run is counted below: 00 00 00 00 01 gives a prefix of 5.
        const uint8_t* spsEnd = h264::NalUnitEnd(header + 1, end);
        m_reader.Init(header + 1, spsEnd);
        H264Result result = ParseSPS(sps, width, height);
        if (H264Failed(result)) return result;

        // The picture parameter set follows at once.
        prefix = h264::StartCodeLength(spsEnd, end);
        // Prefix 0 means that no start code follows the sequence set; the second test catches a
        // start code with no header byte behind it.
        if (prefix == 0 || spsEnd + prefix >= end) return kH264Fail;
        header = spsEnd + prefix;
        if (!ReadNalHeader(*header, &refIdc, &unitType) || unitType != 8) return kH264Fail;
        const uint8_t* ppsEnd = h264::NalUnitEnd(header + 1, end);
        m_reader.Init(header + 1, ppsEnd);
        result = ParsePPS(pps, sps);
        if (H264Failed(result)) return result;

        // Nothing from here on can fail. A new check belongs above this point, or a refused sample
        // could replace some of the members.
        m_sps = sps;
        m_pps = pps;
        m_width = width;
        m_height = height;
        // Trailing zeros are not part of the unit, so the offset may point at zeros ahead of the
        // next start code; a search with NextUnitHeader from there still finds that unit.
        if (offset != nullptr) *offset = static_cast<uint32_t>(ppsEnd - data);
        return kH264Ok;
    } catch (const H264BitstreamError& error) {
        return error.result();
    }
}

// Reads the fields in stream order into sps, which the caller must have cleared. Width and height
// are written before the VUI is read, and that can still throw, so they count only after a
// successful return.
H264Result H264StreamParser::ParseSPS(SpsRecord& sps, uint32_t& width, uint32_t& height) {
    H264BitReader& r = m_reader;
    sps.profile_idc = r.ReadBits(8);
    sps.constraint_set0_flag = r.ReadBits(1);
    sps.constraint_set1_flag = r.ReadBits(1);
    sps.constraint_set2_flag = r.ReadBits(1);
    sps.constraint_set3_flag = r.ReadBits(1);
    sps.constraint_set4_flag = r.ReadBits(1);
    sps.constraint_set5_flag = r.ReadBits(1);
    if (r.ReadBits(2) != 0) throw H264BitstreamError(kH264ReservedBitsSet);
    sps.level_idc = r.ReadBits(8);
    sps.seq_parameter_set_id = r.ReadUE();
    if (sps.seq_parameter_set_id >= 32) return kH264Fail;

    sps.chroma_format_idc = 1;
    if (IsHighProfile(sps.profile_idc)) {
        sps.chroma_format_idc = r.ReadUE();
        // This also settles the layout below: there is no separate_colour_plane_flag to read, and
        // two 8x8 lists follow instead of the six of 4:4:4.
        if (sps.chroma_format_idc != 1) return kH264Fail;  // only 4:2:0
        sps.bit_depth_luma_minus8 = r.ReadUE();
        sps.bit_depth_chroma_minus8 = r.ReadUE();
        sps.qpprime_y_zero_transform_bypass_flag = r.ReadBits(1);
        sps.seq_scaling_matrix_present_flag = r.ReadBits(1);
        if (sps.seq_scaling_matrix_present_flag) {
            // The ascending order matters, because an absent list copies the previous one as
            // already resolved. If only list 0 is sent, lists 1 and 2 become copies of it, while
            // list 3 takes the inter default and lists 4 and 5 follow that.
            for (unsigned i = 0; i < 6; ++i) {
                const uint8_t* fallback = i == 0 ? kDefault4x4Intra
                                        : i == 3 ? kDefault4x4Inter
                                                 : sps.scaling_list_4x4[i - 1];
                ParseScalingList(16, sps.scaling_list_4x4[i], i < 3 ? kDefault4x4Intra : kDefault4x4Inter,
                                 fallback);
            }
            ParseScalingList(64, sps.scaling_list_8x8[0], kDefault8x8Intra, kDefault8x8Intra);
            ParseScalingList(64, sps.scaling_list_8x8[1], kDefault8x8Inter, kDefault8x8Inter);
            // Makes ParsePPS fall back to these lists instead of the defaults.
            sps.scaling_lists_read = 1;
        }
    }

    // Beyond 12 the frame_num and order count fields would be wider than H.264 allows.
    sps.log2_max_frame_num_minus4 = r.ReadUE();
    if (sps.log2_max_frame_num_minus4 > 12) return kH264Fail;
    // The coded values 0 to 12 give 16 to 65536, so frame_num takes 4 to 16 bits and fits the
    // 16-bit field of the slice record.
    sps.MaxFrameNum = 1u << (sps.log2_max_frame_num_minus4 + 4);
    sps.pic_order_cnt_type = r.ReadUE();
    if (sps.pic_order_cnt_type == 0) {
        sps.log2_max_pic_order_cnt_lsb_minus4 = r.ReadUE();
        if (sps.log2_max_pic_order_cnt_lsb_minus4 > 12) return kH264Fail;
        // Stays 0 for type 2, where ComputePictureOrder works with MaxFrameNum instead.
        sps.MaxPicOrderCntLsb = 1u << (sps.log2_max_pic_order_cnt_lsb_minus4 + 4);
    } else if (sps.pic_order_cnt_type != 2) {
        return kH264Fail;  // type 1 is not supported
    }

    sps.max_num_ref_frames = r.ReadUE();
    sps.gaps_in_frame_num_value_allowed_flag = r.ReadBits(1);
    sps.pic_width_in_mbs_minus1 = r.ReadUE();
    sps.pic_height_in_map_units_minus1 = r.ReadUE();
    sps.frame_mbs_only_flag = static_cast<uint8_t>(r.ReadBits(1));
    if (!sps.frame_mbs_only_flag) return kH264Fail;  // progressive frames only
    sps.direct_8x8_inference_flag = r.ReadBits(1);
    sps.frame_cropping_flag = r.ReadBits(1);

    // 4:2:0 frames: one crop unit is two samples each way. A crop that leaves no picture, or a
    // size beyond 32 bits, is a broken set rather than a picture size.
    uint64_t w = (static_cast<uint64_t>(sps.pic_width_in_mbs_minus1) + 1) * 16;
    // Computed in 64 bits because a ue(v) value reaches 2^32 - 2 and would wrap when multiplied by
    // 16. For 1080 lines a set can code 67: 68 * 16 = 1088, and a bottom crop offset of 4 takes
    // off 2 * 4 = 8.
    uint64_t h = (2 - static_cast<uint64_t>(sps.frame_mbs_only_flag)) *
                 (static_cast<uint64_t>(sps.pic_height_in_map_units_minus1) + 1) * 16;
    if (sps.frame_cropping_flag) {
        sps.frame_crop_left_offset = r.ReadUE();
        sps.frame_crop_right_offset = r.ReadUE();
        sps.frame_crop_top_offset = r.ReadUE();
        sps.frame_crop_bottom_offset = r.ReadUE();
        const uint64_t cropX = 2 * (static_cast<uint64_t>(sps.frame_crop_left_offset) + sps.frame_crop_right_offset);
        const uint64_t cropY = 2 * (static_cast<uint64_t>(sps.frame_crop_top_offset) + sps.frame_crop_bottom_offset);
        // Has to come before the subtractions, which would wrap to a huge size when the crop
        // exceeds the picture.
        if (cropX >= w || cropY >= h) return kH264Fail;
        w -= cropX;
        h -= cropY;
    }
    if (w > UINT32_MAX || h > UINT32_MAX) return kH264Fail;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);

    sps.vui_parameters_present_flag = r.ReadBits(1);
    if (sps.vui_parameters_present_flag) ParseVUI(sps);
    return kH264Ok;
}

// Stores the values without range checks and has no result: a unit that ends early leaves through
// the reader's exception, caught in ParseParameterSets. Slice parsing and the picture order do not
// depend on these fields. Those that are not sent stay 0.
void H264StreamParser::ParseVUI(SpsRecord& sps) {
    H264BitReader& r = m_reader;
    sps.aspect_ratio_info_present_flag = r.ReadBits(1);
    if (sps.aspect_ratio_info_present_flag) {
        sps.aspect_ratio_idc = r.ReadBits(8);
        // Only 255 carries explicit dimensions; for other values sar_width and sar_height stay 0
        // and the ratio has to be taken from aspect_ratio_idc.
        if (sps.aspect_ratio_idc == 255) {  // Extended_SAR
            sps.sar_width = r.ReadBits(16);
            sps.sar_height = r.ReadBits(16);
        }
    }
    sps.overscan_info_present_flag = r.ReadBits(1);
    if (sps.overscan_info_present_flag) sps.overscan_appropriate_flag = r.ReadBits(1);
    sps.video_signal_type_present_flag = r.ReadBits(1);
    if (sps.video_signal_type_present_flag) {
        sps.video_format = r.ReadBits(3);
        sps.video_full_range_flag = r.ReadBits(1);
        sps.colour_description_present_flag = r.ReadBits(1);
        if (sps.colour_description_present_flag) {
            sps.colour_primaries = r.ReadBits(8);
            sps.transfer_characteristics = r.ReadBits(8);
            sps.matrix_coefficients = r.ReadBits(8);
        }
    }
    sps.chroma_loc_info_present_flag = r.ReadBits(1);
    if (sps.chroma_loc_info_present_flag) {
        sps.chroma_sample_loc_type_top_field = r.ReadUE();
        sps.chroma_sample_loc_type_bottom_field = r.ReadUE();
    }
    sps.timing_info_present_flag = r.ReadBits(1);
    if (sps.timing_info_present_flag) {
        sps.num_units_in_tick = r.ReadBits(32);
        sps.time_scale = r.ReadBits(32);
        sps.fixed_frame_rate_flag = r.ReadBits(1);
    }
    // HRD parameters are read past and dropped; every CPB entry costs at least three bits, so a
    // damaged count runs into the end of the unit.
    auto skipHrd = [&r] {
        // ReadUE returns at most 2^32 - 2, so the addition cannot wrap to 0.
        const uint32_t cpbCount = r.ReadUE() + 1;
        r.ReadBits(4);  // bit_rate_scale
        r.ReadBits(4);  // cpb_size_scale
        for (uint32_t i = 0; i < cpbCount; ++i) {
            r.ReadUE();  // bit_rate_value_minus1
            r.ReadUE();  // cpb_size_value_minus1
            r.ReadBits(1);  // cbr_flag
        }
        r.ReadBits(20);  // four delay and offset lengths of 5 bits
    };
    sps.nal_hrd_parameters_present_flag = r.ReadBits(1);
    if (sps.nal_hrd_parameters_present_flag) skipHrd();
    sps.vcl_hrd_parameters_present_flag = r.ReadBits(1);
    if (sps.vcl_hrd_parameters_present_flag) skipHrd();
    // One flag serves both HRD blocks, so it is read once, after them, and only if at least one
    // was there.
    if (sps.nal_hrd_parameters_present_flag || sps.vcl_hrd_parameters_present_flag) {
        sps.low_delay_hrd_flag = r.ReadBits(1);
    }
    sps.pic_struct_present_flag = r.ReadBits(1);
    sps.bitstream_restriction_flag = r.ReadBits(1);
    if (sps.bitstream_restriction_flag) {
        sps.motion_vectors_over_pic_boundaries_flag = r.ReadBits(1);
        sps.max_bytes_per_pic_denom = r.ReadUE();
        sps.max_bits_per_mb_denom = r.ReadUE();
        sps.log2_max_mv_length_horizontal = r.ReadUE();
        sps.log2_max_mv_length_vertical = r.ReadUE();
        sps.max_num_reorder_frames = r.ReadUE();
        sps.max_dec_frame_buffering = r.ReadUE();
    }
}

// Fills a cleared record. The tail with the 8x8 transform flag, the scaling lists and the second
// chroma offset is optional, and when it is missing its flags stay 0.
H264Result H264StreamParser::ParsePPS(PpsRecord& pps, const SpsRecord& sps) {
    H264BitReader& r = m_reader;
    pps.pic_parameter_set_id = r.ReadUE();
    if (pps.pic_parameter_set_id >= 256) return kH264Fail;
    pps.seq_parameter_set_id = r.ReadUE();
    if (pps.seq_parameter_set_id >= 32) return kH264Fail;
    pps.entropy_coding_mode_flag = r.ReadBits(1);
    pps.bottom_field_pic_order_in_frame_present_flag = r.ReadBits(1);
    pps.num_slice_groups_minus1 = r.ReadUE();
    // A nonzero value would be followed by slice group map fields, which are not read here.
    if (pps.num_slice_groups_minus1 != 0) return kH264Fail;  // no slice groups
    pps.num_ref_idx_l0_default_active_minus1 = r.ReadUE();
    pps.num_ref_idx_l1_default_active_minus1 = r.ReadUE();
    if (pps.num_ref_idx_l0_default_active_minus1 > 16 || pps.num_ref_idx_l1_default_active_minus1 > 16) {
        return kH264Fail;
    }
    pps.weighted_pred_flag = r.ReadBits(1);
    pps.weighted_bipred_idc = static_cast<uint8_t>(r.ReadBits(2));
    pps.pic_init_qp_minus26 = r.ReadSE();
    pps.pic_init_qs_minus26 = r.ReadSE();
    pps.chroma_qp_index_offset = r.ReadSE();
    // Set ahead of the early return below, so a set without the tail has the right value too.
    pps.second_chroma_qp_index_offset = pps.chroma_qp_index_offset;
    pps.deblocking_filter_control_present_flag = r.ReadBits(1);
    pps.constrained_intra_pred_flag = r.ReadBits(1);
    pps.redundant_pic_cnt_present_flag = r.ReadBits(1);
    // With such sets refused, ParseSliceHeader has no redundant_pic_cnt to read after the picture
    // order fields.
    if (pps.redundant_pic_cnt_present_flag) return kH264Fail;

    // Baseline and Main sets end here: what follows in the sample is the next unit, not part
    // of this one, so "more data" is judged against the unit's own trailing bits.
    if (!r.MoreRbspData()) return kH264Ok;
    pps.transform_8x8_mode_flag = r.ReadBits(1);
    pps.pic_scaling_matrix_present_flag = r.ReadBits(1);
    if (pps.pic_scaling_matrix_present_flag) {
        // Lists that are not sent fall back to the sequence's lists when it carried some, to
        // the defaults otherwise (H.264 Table 7-2, rules B and A).
        const bool fromSps = sps.scaling_lists_read != 0;
        // Only lists 0 and 3 fall back to the sequence set or the defaults. The others copy the
        // list before them in this set, so a list 3 sent here also fills absent lists 4 and 5,
        // even when the sequence set has its own.
        for (unsigned i = 0; i < 6; ++i) {
            const uint8_t* first = i == 0 ? (fromSps ? sps.scaling_list_4x4[0] : kDefault4x4Intra)
                                          : (fromSps ? sps.scaling_list_4x4[3] : kDefault4x4Inter);
            const uint8_t* fallback = (i == 0 || i == 3) ? first : pps.scaling_list_4x4[i - 1];
            ParseScalingList(16, pps.scaling_list_4x4[i], i < 3 ? kDefault4x4Intra : kDefault4x4Inter,
                             fallback);
        }
        // Without 8x8 transforms no 8x8 lists are sent, and reading their present flags would eat
        // into second_chroma_qp_index_offset.
        if (pps.transform_8x8_mode_flag) {
            ParseScalingList(64, pps.scaling_list_8x8[0], kDefault8x8Intra,
                             fromSps ? sps.scaling_list_8x8[0] : kDefault8x8Intra);
            ParseScalingList(64, pps.scaling_list_8x8[1], kDefault8x8Inter,
                             fromSps ? sps.scaling_list_8x8[1] : kDefault8x8Inter);
        }
        pps.scaling_lists_read = 1;
    }
    // Present whenever the tail is, even with both flags above at 0.
    pps.second_chroma_qp_index_offset = r.ReadSE();
    return kH264Ok;
}

// Fills all entries of list unless the reader throws: from fallbackList when the list is not sent,
// from defaultList when the first delta brings the scale to 0, otherwise by summing deltas. Both
// sources must hold size entries and must not overlap list, as memcpy requires.
void H264StreamParser::ParseScalingList(unsigned size, uint8_t* list, const uint8_t* defaultList,
                                        const uint8_t* fallbackList) {
    H264BitReader& r = m_reader;
    if (!r.ReadFlag()) {  // scaling_list_present_flag
        std::memcpy(list, fallbackList, size);
        return;
    }
    uint32_t lastScale = 8;
    uint32_t nextScale = 8;
    for (unsigned j = 0; j < size; ++j) {
        if (nextScale != 0) {
            // Modulo 256 in unsigned arithmetic: a damaged delta cannot overflow.
            const uint32_t delta = static_cast<uint32_t>(r.ReadSE());
            // Starting from 8, deltas of 2 and 0 give 10 and 10. A delta of -10 then gives 0,
            // after which no more deltas are read and 10 repeats to the end. A first delta of -8
            // gives 0 at j = 0 and selects the default list.
            nextScale = (lastScale + delta + 256) & 0xFF;
            if (j == 0 && nextScale == 0) {  // useDefaultScalingMatrixFlag
                std::memcpy(list, defaultList, size);
                return;
            }
        }
        // The stored entry is not 0: nextScale is used only when nonzero, and lastScale starts at
        // 8 and then repeats a stored entry.
        list[j] = static_cast<uint8_t>(nextScale == 0 ? lastScale : nextScale);
        lastScale = list[j];
    }
}

// Moves the buffer on before judging the unit, so a refused header or a failed slice already lies
// behind the read offset and the next call does not meet it again. Once cleared, *unitSize stays 0
// unless the result is S_OK.
H264Result H264StreamParser::ParseNextNalUnit(CMFBuffer& buffer, uint32_t* unitSize) {
    // Cleared first, so that NalUnitType() does not report the previous unit when no further one
    // is found or its header is refused. NalRefIdc() and NalPrefixSize() keep their old values in
    // those cases.
    m_nalUnitType = 0;
    if (unitSize == nullptr) return kH264False;
    *unitSize = 0;
    const uint32_t remaining = buffer.Remaining();
    // Four bytes hold at most a 3-byte start code and a header with nothing behind it, so they
    // count as the end. Empty sets both offsets to 0, so later calls also end here until the
    // buffer is attached again.
    if (remaining <= 4) {
        buffer.Empty();
        return kH264False;
    }
    const uint8_t* const from = buffer.Current();
    const uint8_t* const end = from + remaining;
    size_t prefix = 0;
    const uint8_t* const header = h264::NextUnitHeader(from, end, &prefix);
    // The header pointer equals end when the 01 is the last byte of the sample, and then must not
    // be read.
    if (header == nullptr || header >= end) {  // no further unit
        buffer.Empty();
        return kH264False;
    }
    // The read offset rests just after the header byte: the decoder steps back from there to the
    // slice's start code, and the next call searches on from there.
    const uint32_t moved = static_cast<uint32_t>(header + 1 - from);
    // The distance includes bytes skipped ahead of the start code. With five zeros before the 01,
    // moved is 7 but the prefix is 4, so stepping back by prefix + 1 = 5 reaches the start code.
    const H264Result advanced = buffer.Advance(moved);
    if (H264Failed(advanced)) return advanced;
    uint8_t refIdc = 0;
    uint32_t unitType = 0;
    if (!ReadNalHeader(*header, &refIdc, &unitType)) return kH264False;
    m_nalRefIdc = refIdc;
    m_nalUnitType = unitType;
    m_nalPrefixSize = static_cast<uint32_t>(prefix);

    // Other units are only stepped over. That includes parameter sets, which take effect through
    // ParseParameterSets alone.
    if (unitType == 1 || unitType == 5) {
        try {
            // Bounded by the sample; the reader itself stops at the next start code.
            m_reader.Init(header + 1, end);
            const H264Result result = ParseSliceHeader();
            if (H264Failed(result)) return result;
        } catch (const H264BitstreamError& error) {
            return error.result();
        }
    }
    *unitSize = moved;
    return kH264Ok;
}

// Writes into m_slice as it reads, so a failure part way leaves a mix of this slice and an earlier
// one. The picture order is computed last, once everything before it has been read, so a failed
// header leaves m_poc unchanged.
H264Result H264StreamParser::ParseSliceHeader() {
    H264BitReader& r = m_reader;
    SliceHeaderRecord& s = m_slice;
    // Cleared ahead of the first_mb_in_slice test, so a later slice of the picture also wipes the
    // commands and marking operations of its first slice. Whoever needs them must take them before
    // parsing the next slice.
    s.ref_pic_list_command_count[0] = 0;
    s.ref_pic_list_command_count[1] = 0;
    std::memset(s.ref_pic_list_commands, 0, sizeof s.ref_pic_list_commands);
    s.no_output_of_prior_pics_flag = 0;
    s.long_term_reference_flag = 0;
    s.adaptive_ref_pic_marking_mode_flag = 0;
    s.memory_management_operation_count = 0;
    std::memset(s.memory_management_operations, 0, sizeof s.memory_management_operations);

    // Only the first slice of a picture is described to the accelerator.
    const uint32_t firstMb = r.ReadUE();
    s.first_mb_in_slice = static_cast<uint16_t>(firstMb);
    // Fields such as frame_num and the active reference counts keep the first slice's values, and
    // the picture order state is not advanced twice for one picture.
    if (firstMb != 0) return kH264Ok;

    const uint32_t sliceType = r.ReadUE();
    s.slice_type = static_cast<uint16_t>(sliceType);
    s.pic_parameter_set_id = static_cast<uint16_t>(r.ReadUE());
    if (!m_sps.frame_mbs_only_flag) return kH264Fail;  // also: no sequence parameter set yet
    s.frame_num = static_cast<uint16_t>(r.ReadBits(m_sps.log2_max_frame_num_minus4 + 4));
    const bool idr = m_nalUnitType == 5;
    if (idr) r.ReadUE();  // idr_pic_id
    if (m_sps.pic_order_cnt_type == 0) {
        s.pic_order_cnt_lsb = static_cast<uint16_t>(r.ReadBits(m_sps.log2_max_pic_order_cnt_lsb_minus4 + 4));
        if (m_pps.bottom_field_pic_order_in_frame_present_flag) r.ReadSE();  // delta_pic_order_cnt_bottom
    } else {
        // Type 2 sends no count in the slice, so the field gets twice frame_num, for example 14
        // for 7. ComputePictureOrder works from frame_num itself in that case.
        s.pic_order_cnt_lsb = static_cast<uint16_t>(2 * s.frame_num);
    }
    if (IsBSlice(sliceType)) r.ReadBits(1);  // direct_spatial_mv_pred_flag

    // The picture set's defaults hold unless the slice overrides them. They must be settled before
    // SkipPredWeightTable, which takes its loop counts from them.
    s.num_ref_idx_l0_active_minus1 = m_pps.num_ref_idx_l0_default_active_minus1;
    s.num_ref_idx_l1_active_minus1 = m_pps.num_ref_idx_l1_default_active_minus1;
    if (IsPSlice(sliceType) || IsSPSlice(sliceType) || IsBSlice(sliceType)) {
        if (r.ReadFlag()) {  // num_ref_idx_active_override_flag
            s.num_ref_idx_l0_active_minus1 = r.ReadUE();
            if (IsBSlice(sliceType)) s.num_ref_idx_l1_active_minus1 = r.ReadUE();
        }
    }

    if (!IsIntraSlice(sliceType)) {
        if (!ParseRefPicListModification(0)) return kH264Fail;
        if (IsBSlice(sliceType) && !ParseRefPicListModification(1)) return kH264Fail;
    }

    // The weights are not kept, but the reference marking lies behind them, so they have to be
    // read through exactly. For B slices only weighted_bipred_idc 1 sends a table; with 2 the
    // weights are implicit.
    if ((m_pps.weighted_pred_flag && (IsPSlice(sliceType) || IsSPSlice(sliceType))) ||
        (m_pps.weighted_bipred_idc == 1 && IsBSlice(sliceType))) {
        SkipPredWeightTable();
    }

    // A picture not used for reference carries no marking syntax, so its operation count stays 0.
    if (m_nalRefIdc != 0) {
        if (idr) {
            s.no_output_of_prior_pics_flag = r.ReadBits(1);
            s.long_term_reference_flag = r.ReadBits(1);
            s.adaptive_ref_pic_marking_mode_flag = 1;
            if (s.long_term_reference_flag) {
                // Expresses the IDR flag as operation 6, which marks the current picture as
                // long-term; its long_term_frame_idx is 0 from the clearing above.
                s.memory_management_operation_count = 1;
                s.memory_management_operations[0].memory_management_control_operation = 6;
            }
        } else {
            ParseDecRefPicMarking();
        }
    }
    // The rest of the header is the accelerator's.
    ComputePictureOrder();
    return kH264Ok;
}

bool H264StreamParser::ParseRefPicListModification(unsigned list) {
    H264BitReader& r = m_reader;
    if (!r.ReadFlag()) return true;  // ref_pic_list_modification_flag_lX
    uint32_t& count = m_slice.ref_pic_list_command_count[list];
    // Each round uses up at least one bit, so without a closing 3 the loop ends in the reader's
    // exception or at an invalid command.
    for (;;) {
        const uint32_t idc = r.ReadUE();
        if (idc > 3) return false;
        RefPicListCommand command = {static_cast<uint16_t>(idc), 0, 0};
        if (idc == 0 || idc == 1) {
            command.abs_diff_pic_num_minus1 = static_cast<uint16_t>(r.ReadUE());
        } else if (idc == 2) {
            command.long_term_pic_num = static_cast<uint16_t>(r.ReadUE());
        }
        // Beyond 16 commands reading goes on without storing, because the fields behind the list
        // are reached only by reading up to the closing 3. Of 20 commands the first 16 are kept,
        // and the 3 is not among them.
        if (count < kMaxRefPicListCommands) m_slice.ref_pic_list_commands[list][count++] = command;
        if (idc == 3) return true;
    }
}

void H264StreamParser::SkipPredWeightTable() {
    H264BitReader& r = m_reader;
    r.ReadUE();  // luma_log2_weight_denom
    r.ReadUE();  // chroma_log2_weight_denom (chroma_format_idc is never 0 here)
    // Only B slices have a second list, and its entries follow those of the first.
    const unsigned lists = IsBSlice(m_slice.slice_type) ? 2 : 1;
    for (unsigned list = 0; list < lists; ++list) {
        // Every entry costs at least two bits, so a damaged count runs into the end of the unit.
        const uint32_t entries = (list == 0 ? m_slice.num_ref_idx_l0_active_minus1
                                            : m_slice.num_ref_idx_l1_active_minus1) + 1;
        for (uint32_t i = 0; i < entries; ++i) {
            if (r.ReadFlag()) {  // luma_weight_flag
                r.ReadSE();
                r.ReadSE();
            }
            if (r.ReadFlag()) {  // chroma_weight_flag
                // A weight and an offset for each of the two chroma components.
                for (unsigned j = 0; j < 4; ++j) r.ReadSE();
            }
        }
    }
}

void H264StreamParser::ParseDecRefPicMarking() {
    H264BitReader& r = m_reader;
    SliceHeaderRecord& s = m_slice;
    s.adaptive_ref_pic_marking_mode_flag = r.ReadBits(1);
    if (!s.adaptive_ref_pic_marking_mode_flag) return;
    // The limit keeps the writes inside the array. Entries were zeroed by ParseSliceHeader, so
    // operands an operation does not carry read as 0.
    while (s.memory_management_operation_count < kMaxMemoryManagementOperations) {
        MemoryManagementOperation& op = s.memory_management_operations[s.memory_management_operation_count++];
        op.memory_management_control_operation = r.ReadUE();
        switch (op.memory_management_control_operation) {
        case 0:
            return;
        case 1:
            op.difference_of_pic_nums_minus1 = r.ReadUE();
            break;
        case 2:
            op.long_term_pic_num = r.ReadUE();
            break;
        case 3:
            op.difference_of_pic_nums_minus1 = r.ReadUE();
            op.long_term_frame_idx = r.ReadUE();
            break;
        case 4:
            op.max_long_term_frame_idx_plus1 = r.ReadUE();
            break;
        case 6:
            op.long_term_frame_idx = r.ReadUE();
            break;
        default:  // 5 carries nothing
            break;
        }
    }
}

// Has to run once per picture in decoding order, because the prev fields it stores are the
// starting point of the next call.
void H264StreamParser::ComputePictureOrder() {
    PictureOrderState& p = m_poc;
    const bool idr = m_nalUnitType == 5;
    if (m_sps.pic_order_cnt_type == 0) {
        const uint32_t lsb = m_slice.pic_order_cnt_lsb;
        if (idr) {  // an IDR picture starts the count afresh
            p.prevPicOrderCntMsb = 0;
            p.prevPicOrderCntLsb = 0;
        }
        const uint32_t max = m_sps.MaxPicOrderCntLsb;
        // A jump of half the range or more is taken as a wrap of the lsb. With max 256, going from
        // 250 to 4 adds 256 to the Msb; going from 4 to 250 subtracts 256, so after an Msb of 0
        // the count is -6.
        if (lsb < p.prevPicOrderCntLsb && p.prevPicOrderCntLsb - lsb >= max / 2) {
            p.PicOrderCntMsb = p.prevPicOrderCntMsb + max;
        } else if (lsb > p.prevPicOrderCntLsb && lsb - p.prevPicOrderCntLsb > max / 2) {
            p.PicOrderCntMsb = p.prevPicOrderCntMsb - max;
        } else {
            p.PicOrderCntMsb = p.prevPicOrderCntMsb;
        }
        p.PicOrderCnt = p.PicOrderCntMsb + lsb;
        p.prevPicOrderCntMsb = p.PicOrderCntMsb;
        p.prevPicOrderCntLsb = lsb;
    } else {  // type 2
        const uint32_t frameNum = m_slice.frame_num;
        if (idr) {
            p.FrameNumOffset = 0;
        } else if (p.prevFrameNum > frameNum) {
            // A smaller frame_num means that it wrapped: with MaxFrameNum 16, going from 15 to 0
            // raises the offset by 16.
            p.FrameNumOffset = p.prevFrameNumOffset + m_sps.MaxFrameNum;
        } else {
            p.FrameNumOffset = p.prevFrameNumOffset;
        }
        if (idr) {
            p.tempPicOrderCnt = 0;
        } else {
            // Reference pictures get even counts and others the odd number just below. With an
            // offset of 16 and frame_num 0 that is 32 or 31, both above the 30 of frame 15 before
            // the wrap.
            p.tempPicOrderCnt = 2 * (p.FrameNumOffset + frameNum) - (m_nalRefIdc == 0 ? 1 : 0);
        }
        p.PicOrderCnt = p.tempPicOrderCnt;
        p.prevFrameNum = frameNum;
        p.prevFrameNumOffset = p.FrameNumOffset;
    }
}
