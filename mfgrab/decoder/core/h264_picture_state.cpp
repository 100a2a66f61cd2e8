/*
 * Describes one picture at a time to the accelerator and keeps the reference bookkeeping that
 * links it to the next. A picture takes its surface from NextSurface, FillPictureParameters
 * describes it against the references held so far, and UpdateReferenceList then enters it for
 * those that follow. The order matters: entered first, a picture would be listed as its own
 * reference, and an IDR picture would be wiped again by the fill. An entry leaving m_refs also
 * clears its surface's marks in m_surfaces.
 */
#include "h264_picture_state.h"

#include <cstring>

namespace mfgrab {
namespace {

bool IsIntraPicture(uint32_t sliceType) { return sliceType == 2 || sliceType == 7; }

uint16_t Bit(bool value, unsigned position) { return static_cast<uint16_t>((value ? 1u : 0u) << position); }

}  // namespace

void H264PictureState::Reset() {
    ForgetReferences();
    m_statusNumber = 1;
    m_surfaceIndex = kSurfaceRing - 1;
}

uint32_t H264PictureState::NextSurface() {
    // After Reset the index is 31, and (31 + 1) % 32 gives 0 for the first picture. The ring stays
    // below kDecodeSurfaces, so the result can index m_surfaces.
    m_surfaceIndex = (m_surfaceIndex + 1) % kSurfaceRing;
    return m_surfaceIndex;
}

// Clears the in-use marks along with the references, but leaves the ring position and the status
// number, so an IDR picture in mid-stream restarts neither.
void H264PictureState::ForgetReferences() {
    std::memset(m_surfaces, 0, sizeof m_surfaces);
    std::memset(m_refs, 0, sizeof m_refs);
    m_refCount = 0;
}

void H264PictureState::Unmark(uint16_t surface) {
    if (surface >= kDecodeSurfaces) return;
    m_surfaces[surface].inUse = false;
    m_surfaces[surface].reference = false;
}

void H264PictureState::RemoveReference(size_t position) {
    if (position >= m_refCount) return;
    // The surface index must be read before the shift below overwrites this slot. Closing the gap
    // keeps the list newest first, so the last entry remains the oldest.
    Unmark(m_refs[position].surfaceIndex);
    for (size_t i = position + 1; i < m_refCount; ++i) m_refs[i - 1] = m_refs[i];
    --m_refCount;
}

void H264PictureState::FillPictureParameters(const PictureInputs& in, uint32_t index, DxvaPicParamsH264* pp) {
    // Must come before the list is copied out below, so that an IDR picture goes out with no
    // reference entries.
    if (in.nalUnitType == 5) ForgetReferences();

    pp->wFrameWidthInMbsMinus1 = static_cast<uint16_t>(in.sps.pic_width_in_mbs_minus1);
    pp->wFrameHeightInMbsMinus1 = static_cast<uint16_t>(in.sps.pic_height_in_map_units_minus1);
    pp->CurrPic.bPicEntry = static_cast<uint8_t>(index & 0x7F);
    pp->num_ref_frames = static_cast<uint8_t>(in.sps.max_num_ref_frames);
    // Progressive frames only: no field, MBAFF, colour transform or SP switching.
    pp->wBitFields = static_cast<uint16_t>(
        ((in.sps.chroma_format_idc & 3u) << kChromaFormatIdcShift) | Bit(in.nalRefIdc != 0, kRefPicFlagBit) |
        Bit(in.pps.constrained_intra_pred_flag != 0, kConstrainedIntraPredFlagBit) |
        Bit(in.pps.weighted_pred_flag != 0, kWeightedPredFlagBit) |
        ((in.pps.weighted_bipred_idc & 3u) << kWeightedBipredIdcShift) | Bit(true, kMbsConsecutiveFlagBit) |
        Bit(in.sps.frame_mbs_only_flag != 0, kFrameMbsOnlyFlagBit) |
        Bit(in.pps.transform_8x8_mode_flag != 0, kTransform8x8ModeFlagBit) |
        Bit(in.sps.level_idc >= 31, kMinLumaBipredSize8x8FlagBit) |
        Bit(IsIntraPicture(in.slice.slice_type), kIntraPicFlagBit));
    pp->bit_depth_luma_minus8 = static_cast<uint8_t>(in.sps.bit_depth_luma_minus8);
    pp->bit_depth_chroma_minus8 = static_cast<uint8_t>(in.sps.bit_depth_chroma_minus8);
    pp->Reserved16Bits = 3;
    // The accelerator reports on pictures by this number; 0 and all ones are never used.
    pp->StatusReportFeedbackNumber = m_statusNumber;
    ++m_statusNumber;
    // 0xFFFFFFFE is followed by 1, because the increment gives all ones. The zero test covers a
    // number of 0xFFFFFFFF put in through SetStatusNumber.
    if (m_statusNumber == 0xFFFFFFFFu || m_statusNumber == 0) m_statusNumber = 1;

    std::memset(pp->RefFrameList, 0xFF, sizeof pp->RefFrameList);
    std::memset(pp->FieldOrderCntList, 0, sizeof pp->FieldOrderCntList);
    std::memset(pp->FrameNumList, 0, sizeof pp->FrameNumList);
    pp->UsedForReferenceFlags = 0;
    pp->CurrFieldOrderCnt[0] = in.picOrderCnt;
    pp->CurrFieldOrderCnt[1] = in.picOrderCnt;
    for (size_t k = 0; k < m_refCount && k < kMaxReferences; ++k) {
        const RefPicEntry& ref = m_refs[k];
        pp->RefFrameList[k].bPicEntry = static_cast<uint8_t>(ref.surfaceIndex & 0x7F);
        pp->FrameNumList[k] = ref.frameNum;
        pp->FieldOrderCntList[k][0] = ref.picOrderCnt;
        pp->FieldOrderCntList[k][1] = ref.picOrderCnt;
        // Two bits per entry, one for each field: entry 2 sets 3 << 4 = 0x30. With at most 16
        // entries the largest shift is 30, which fits 32 bits.
        pp->UsedForReferenceFlags |= 3u << (2 * k);
    }

    pp->pic_init_qs_minus26 = static_cast<int8_t>(in.pps.pic_init_qs_minus26);
    pp->chroma_qp_index_offset = static_cast<int8_t>(in.pps.chroma_qp_index_offset);
    pp->second_chroma_qp_index_offset = static_cast<int8_t>(in.pps.second_chroma_qp_index_offset);
    pp->ContinuationFlag = 1;
    pp->pic_init_qp_minus26 = static_cast<int8_t>(in.pps.pic_init_qp_minus26);
    pp->num_ref_idx_l0_active_minus1 = static_cast<uint8_t>(in.pps.num_ref_idx_l0_default_active_minus1);
    pp->num_ref_idx_l1_active_minus1 = static_cast<uint8_t>(in.pps.num_ref_idx_l1_default_active_minus1);
    pp->frame_num = in.slice.frame_num;
    pp->log2_max_frame_num_minus4 = static_cast<uint8_t>(in.sps.log2_max_frame_num_minus4);
    pp->pic_order_cnt_type = static_cast<uint8_t>(in.sps.pic_order_cnt_type);
    pp->log2_max_pic_order_cnt_lsb_minus4 = static_cast<uint8_t>(in.sps.log2_max_pic_order_cnt_lsb_minus4);
    pp->direct_8x8_inference_flag = static_cast<uint8_t>(in.sps.direct_8x8_inference_flag);
    pp->entropy_coding_mode_flag = static_cast<uint8_t>(in.pps.entropy_coding_mode_flag);
    pp->pic_order_present_flag = static_cast<uint8_t>(in.pps.bottom_field_pic_order_in_frame_present_flag);
    pp->num_slice_groups_minus1 = static_cast<uint8_t>(in.pps.num_slice_groups_minus1);
    pp->deblocking_filter_control_present_flag = static_cast<uint8_t>(in.pps.deblocking_filter_control_present_flag);
    pp->redundant_pic_cnt_present_flag = static_cast<uint8_t>(in.pps.redundant_pic_cnt_present_flag);
    pp->slice_group_change_rate_minus1 = 0;
}

void H264PictureState::UpdateReferenceList(const PictureInputs& in, uint32_t index) {
    const bool reference = in.nalRefIdc != 0;
    const uint16_t surface = static_cast<uint16_t>(index);
    if (reference) {
        // Sliding window: without adaptive marking the oldest reference goes once the list
        // holds max_num_ref_frames. The list never grows past what the picture parameters can
        // describe, whatever the stream says.
        if (!in.slice.adaptive_ref_pic_marking_mode_flag && m_refCount > 0 &&
            m_refCount >= in.sps.max_num_ref_frames) {
            // With max_num_ref_frames 4 and four entries held, position 3 goes, the others move
            // back one and the new picture takes 0, so the count is 4 again.
            RemoveReference(m_refCount - 1);
        }
        if (m_refCount == kMaxReferences) RemoveReference(m_refCount - 1);
        for (size_t i = m_refCount; i > 0; --i) m_refs[i] = m_refs[i - 1];
        m_refs[0] = RefPicEntry{in.picOrderCnt, in.slice.frame_num, surface, in.slice.slice_type, 0};
        ++m_refCount;
        // A picture that is not a reference keeps its in-use mark only until the next reference
        // picture arrives.
        for (SurfaceUse& use : m_surfaces) {
            if (use.inUse && !use.reference) use.inUse = false;
        }
    }
    if (surface < kDecodeSurfaces) {
        m_surfaces[surface].inUse = true;
        if (reference) m_surfaces[surface].reference = true;
    }
    if (!reference) return;
    const uint32_t operations = in.slice.memory_management_operation_count;
    for (uint32_t i = 0; i < operations && i < kMaxMemoryManagementOperations; ++i) {
        const MemoryManagementOperation& op = in.slice.memory_management_operations[i];
        if (op.memory_management_control_operation != 1) continue;
        // Counted from the front, where the current picture stands at 0; a list too short for
        // the position loses its last entry, but never the current picture itself.
        if (m_refCount < 2) continue;
        // A difference of 0 names position 1, the entry just behind the current picture. The sum
        // is 64 bits wide because 0xFFFFFFFF + 1 would wrap to 0 in 32 bits and remove the current
        // picture.
        const uint64_t position = uint64_t{op.difference_of_pic_nums_minus1} + 1;
        RemoveReference(position < m_refCount ? static_cast<size_t>(position) : m_refCount - 1);
    }
}

void ResetDxvaData(DxvaPicParamsH264* pp, DxvaQmatrixH264* qm, DxvaSliceH264Short* slices, size_t sliceCount) {
    std::memset(pp, 0, sizeof *pp);
    // A byte fill works here because the matrix entries are single bytes.
    std::memset(qm, 16, sizeof *qm);
    std::memset(slices, 0, sizeof *slices * sliceCount);
}

uint32_t MacroblocksInPicture(const SpsRecord& sps) {
    // For 1920x1088, the fields 119 and 67 give 120 * 68 = 8160.
    return (sps.pic_width_in_mbs_minus1 + 1) * (sps.pic_height_in_map_units_minus1 + 1);
}

}  // namespace mfgrab
