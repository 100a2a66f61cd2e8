// The three records the host side of DXVA2 H.264 decoding hands the accelerator, laid out byte
// for byte as the accelerator reads them (no padding anywhere), so that the portable code can
// fill them and the Windows side can copy them into the accelerator's buffers as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mfgrab {

#pragma pack(push, 1)

// One picture entry: the surface index in the low 7 bits, the "associated" flag in bit 7.
struct DxvaPicEntryH264 {
    uint8_t bPicEntry;
};

struct DxvaPicParamsH264 {
    uint16_t wFrameWidthInMbsMinus1;
    uint16_t wFrameHeightInMbsMinus1;
    DxvaPicEntryH264 CurrPic;
    uint8_t num_ref_frames;
    uint16_t wBitFields;  // the flags below, packed from bit 0 up
    uint8_t bit_depth_luma_minus8;
    uint8_t bit_depth_chroma_minus8;
    uint16_t Reserved16Bits;
    uint32_t StatusReportFeedbackNumber;
    DxvaPicEntryH264 RefFrameList[16];
    int32_t CurrFieldOrderCnt[2];
    int32_t FieldOrderCntList[16][2];
    int8_t pic_init_qs_minus26;
    int8_t chroma_qp_index_offset;
    int8_t second_chroma_qp_index_offset;
    uint8_t ContinuationFlag;
    int8_t pic_init_qp_minus26;
    uint8_t num_ref_idx_l0_active_minus1;
    uint8_t num_ref_idx_l1_active_minus1;
    uint8_t Reserved8BitsA;
    uint16_t FrameNumList[16];
    uint32_t UsedForReferenceFlags;
    uint16_t NonExistingFrameFlags;
    uint16_t frame_num;
    uint8_t log2_max_frame_num_minus4;
    uint8_t pic_order_cnt_type;
    uint8_t log2_max_pic_order_cnt_lsb_minus4;
    uint8_t delta_pic_order_always_zero_flag;
    uint8_t direct_8x8_inference_flag;
    uint8_t entropy_coding_mode_flag;
    uint8_t pic_order_present_flag;
    uint8_t num_slice_groups_minus1;
    uint8_t slice_group_map_type;
    uint8_t deblocking_filter_control_present_flag;
    uint8_t redundant_pic_cnt_present_flag;
    uint8_t Reserved8BitsB;
    uint16_t slice_group_change_rate_minus1;
    uint8_t SliceGroupMap[810];
};

struct DxvaQmatrixH264 {
    uint8_t bScalingLists4x4[6][16];
    uint8_t bScalingLists8x8[2][64];
};

// The short slice format: where the slice's 00 00 01 starts in the bitstream buffer and how
// many bytes it spans from there.
struct DxvaSliceH264Short {
    uint32_t BSNALunitDataLocation;
    uint32_t SliceBytesInBuffer;
    uint16_t wBadSliceChopping;
};

#pragma pack(pop)

// The sizes the accelerator's buffers are described with; the same in 32- and 64-bit code.
constexpr uint32_t kPicParamsBytes = 1040;
constexpr uint32_t kQmatrixBytes = 224;
constexpr uint32_t kSliceShortBytes = 10;
static_assert(sizeof(DxvaPicParamsH264) == kPicParamsBytes, "picture parameters are 1040 bytes");
static_assert(sizeof(DxvaQmatrixH264) == kQmatrixBytes, "quantization matrices are 224 bytes");
static_assert(sizeof(DxvaSliceH264Short) == kSliceShortBytes, "a short slice entry is 10 bytes");
static_assert(offsetof(DxvaPicParamsH264, StatusReportFeedbackNumber) == 12, "layout");
static_assert(offsetof(DxvaPicParamsH264, CurrFieldOrderCnt) == 32, "layout");
static_assert(offsetof(DxvaPicParamsH264, FrameNumList) == 176, "layout");
static_assert(offsetof(DxvaPicParamsH264, frame_num) == 214, "layout");
static_assert(offsetof(DxvaPicParamsH264, SliceGroupMap) == 230, "layout");

// Bits of wBitFields.
enum PicParamsBit : unsigned {
    kFieldPicFlagBit = 0,
    kMbaffFrameFlagBit = 1,
    kResidualColourTransformFlagBit = 2,
    kSpForSwitchFlagBit = 3,
    kChromaFormatIdcShift = 4,  // two bits
    kRefPicFlagBit = 6,
    kConstrainedIntraPredFlagBit = 7,
    kWeightedPredFlagBit = 8,
    kWeightedBipredIdcShift = 9,  // two bits
    kMbsConsecutiveFlagBit = 11,
    kFrameMbsOnlyFlagBit = 12,
    kTransform8x8ModeFlagBit = 13,
    kMinLumaBipredSize8x8FlagBit = 14,
    kIntraPicFlagBit = 15,
};

}  // namespace mfgrab
