// The reference list, surface ring, status number and picture parameters on hand-made records.
#include "h264_picture_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using mfgrab::DxvaPicParamsH264;
using mfgrab::H264PictureState;
using mfgrab::PictureInputs;

// One coded picture as the parser would describe it.
struct Picture {
    // The defaults describe a plain reference P picture. Type 5 is an IDR picture, and slice type
    // 5 says that the slices of the picture are all P, as 6 does for B and 7 for I.
    uint32_t nalUnitType = 1;
    uint8_t nalRefIdc = 2;
    uint16_t frameNum = 0;
    uint16_t sliceType = 5;
    int32_t poc = 0;
    // One entry becomes one operation in the slice record, in this order. The value counts back
    // from the newest reference, so 0 means the previous one.
    std::vector<uint32_t> mmco1;  // difference_of_pic_nums_minus1 of each operation 1
    bool adaptive = false;        // adaptive marking (set as well by any operation 1)
};

// Each test gets a new H264PictureState and records of a 1920x1088 stream. The state carries over
// from one Decode to the next within a test, so the order of the calls is the stream order.
class PictureStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The records start as all zeros, so a test sets just the syntax elements it is about and
        // the other flags count as off.
        std::memset(&m_sps, 0, sizeof m_sps);
        std::memset(&m_pps, 0, sizeof m_pps);
        m_sps.chroma_format_idc = 1;
        m_sps.frame_mbs_only_flag = 1;
        // Both sizes are stored minus one: 119 and 67 mean 120 by 68 macroblocks, the 8160 that
        // the parameter test expects.
        m_sps.pic_width_in_mbs_minus1 = 119;
        m_sps.pic_height_in_map_units_minus1 = 67;
        m_sps.max_num_ref_frames = 3;
        m_sps.level_idc = 40;
    }

    // Decodes one picture as the submission does: next surface, parameters, reference list.
    uint32_t Decode(const Picture& p) {
        // Zeroing the slice also supplies the closing operation 0 further down, which is counted
        // but not written.
        SliceHeaderRecord slice;
        std::memset(&slice, 0, sizeof slice);
        slice.frame_num = p.frameNum;
        slice.slice_type = p.sliceType;
        // Adaptive marking without operations leaves the operation count at 0, a case the 16-entry
        // limit test relies on.
        if (p.nalUnitType == 5 || p.adaptive) slice.adaptive_ref_pic_marking_mode_flag = 1;
        if (!p.mmco1.empty()) {
            slice.adaptive_ref_pic_marking_mode_flag = 1;
            for (uint32_t d : p.mmco1) {
                // The count doubles as the index of the next free slot. With mmco1 = {0, 5} slots
                // 0 and 1 are filled and the count ends at 3, the terminator included.
                auto& op = slice.memory_management_operations[slice.memory_management_operation_count++];
                op.memory_management_control_operation = 1;
                op.difference_of_pic_nums_minus1 = d;
            }
            slice.memory_management_operation_count++;  // the closing operation 0
        }
        const PictureInputs in{m_sps, m_pps, slice, p.poc, p.nalUnitType, p.nalRefIdc};
        // The order matters: the parameters are filled before the list is updated, so m_pp
        // describes the references that came before this picture. Swapped, a picture would turn up
        // among its own references.
        const uint32_t index = m_state.NextSurface();
        m_state.FillPictureParameters(in, index, &m_pp);
        m_state.UpdateReferenceList(in, index);
        return index;
    }
    // Frame number and picture order count stay at 0, as they restart with an IDR picture.
    Picture Idr() {
        Picture p;
        p.nalUnitType = 5;
        p.nalRefIdc = 3;
        p.sliceType = 7;
        return p;
    }
    Picture Ref(uint16_t frameNum) {
        Picture p;
        p.frameNum = frameNum;
        // The order count rises by two a frame, so frame 4 has 8, the value looked for in
        // FieldOrderCntList.
        p.poc = 2 * frameNum;
        return p;
    }
    std::vector<uint16_t> FrameNums() const {
        std::vector<uint16_t> out;
        // Index 0 is the newest reference, so the expected vectors read from newest to oldest.
        for (size_t i = 0; i < m_state.ReferenceCount(); ++i) out.push_back(m_state.Reference(i).frameNum);
        return out;
    }

    SpsRecord m_sps;
    PpsRecord m_pps;
    // Each Decode fills this again, so the checks see the parameters of the last picture only.
    DxvaPicParamsH264 m_pp{};
    H264PictureState m_state;
};

TEST_F(PictureStateTest, SurfacesGoRoundTheRingOf32) {
    std::vector<uint32_t> used;
    // The 33rd call is the first that has to wrap. No picture is recorded between the calls, so no
    // surface is held as a reference meanwhile.
    for (int i = 0; i < 33; ++i) used.push_back(m_state.NextSurface());
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(i, used[i]);
    EXPECT_EQ(0u, used[32]);
    m_state.Reset();
    EXPECT_EQ(0u, m_state.NextSurface()) << "a reset stream starts at surface 0 again";
}

TEST_F(PictureStateTest, StatusNumbersStartAt1AndSkipAllOnes) {
    Decode(Idr());
    EXPECT_EQ(1u, m_pp.StatusReportFeedbackNumber);
    Decode(Ref(1));
    EXPECT_EQ(2u, m_pp.StatusReportFeedbackNumber);
    // This sets the number the next picture gets. 0xFFFFFFFE is still used, then both 0xFFFFFFFF
    // and 0 are passed over and the count goes on at 1.
    m_state.SetStatusNumber(0xFFFFFFFEu);
    Decode(Ref(2));
    EXPECT_EQ(0xFFFFFFFEu, m_pp.StatusReportFeedbackNumber);
    Decode(Ref(3));
    EXPECT_EQ(1u, m_pp.StatusReportFeedbackNumber);
    m_state.Reset();
    Decode(Idr());
    EXPECT_EQ(1u, m_pp.StatusReportFeedbackNumber);
}

TEST_F(PictureStateTest, SlidingWindowKeepsMaxNumRefFramesNewestFirst) {
    const uint32_t idrSurface = Decode(Idr());
    // With room for three, frame 3 pushes out the IDR picture and frame 4 pushes out frame 1,
    // which leaves 4, 3, 2.
    for (uint16_t n = 1; n <= 4; ++n) Decode(Ref(n));
    EXPECT_EQ((std::vector<uint16_t>{4, 3, 2}), FrameNums());
    EXPECT_FALSE(m_state.Surface(idrSurface).reference) << "the window's oldest lost its marks";
    EXPECT_FALSE(m_state.Surface(idrSurface).inUse);
    // The next picture is described with the three, newest first.
    Decode(Ref(5));
    EXPECT_EQ(4, m_pp.FrameNumList[0]);
    EXPECT_EQ(2, m_pp.FrameNumList[2]);
    // Both fields of a frame carry the same order count, here 2 * 4 for frame 4.
    EXPECT_EQ(8, m_pp.FieldOrderCntList[0][0]);
    EXPECT_EQ(8, m_pp.FieldOrderCntList[0][1]);
    // Each entry takes two bits, one per field, so three references set the low six bits.
    EXPECT_EQ(0x3Fu, m_pp.UsedForReferenceFlags);
    // 0xFF marks an entry without a picture; index 3 is the first one after the three references.
    EXPECT_EQ(0xFF, m_pp.RefFrameList[3].bPicEntry);

    m_sps.max_num_ref_frames = 1;  // a new sequence starts with an IDR picture
    Decode(Idr());
    Decode(Ref(1));
    Decode(Ref(2));
    EXPECT_EQ((std::vector<uint16_t>{2}), FrameNums()) << "with one reference frame each replaces the last";
}

TEST_F(PictureStateTest, IdrForgetsEveryReferenceAndMark) {
    Decode(Idr());
    Decode(Ref(1));
    Decode(Ref(2));
    const uint32_t surface = Decode(Idr());
    // The IDR picture's own parameters must already show an empty list, although the list update
    // runs after they are filled.
    EXPECT_EQ(0u, m_pp.UsedForReferenceFlags);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(0xFF, m_pp.RefFrameList[k].bPicEntry);
    EXPECT_EQ((std::vector<uint16_t>{0}), FrameNums()) << "only the IDR picture itself";
    for (unsigned s = 0; s < mfgrab::kDecodeSurfaces; ++s) {
        // Exactly one surface may still carry the reference mark; one left over from the earlier
        // pictures fails with its index printed.
        EXPECT_EQ(s == surface, m_state.Surface(s).reference) << s;
    }
}

TEST_F(PictureStateTest, NonReferencePicturesStayOutOfTheList) {
    Decode(Idr());
    Picture b = Ref(1);
    // A nal_ref_idc of 0 is what makes the picture a non-reference one; the B slice type alone
    // does not.
    b.nalRefIdc = 0;
    b.sliceType = 6;
    const uint32_t bSurface = Decode(b);
    EXPECT_EQ((std::vector<uint16_t>{0}), FrameNums());
    EXPECT_TRUE(m_state.Surface(bSurface).inUse);
    EXPECT_FALSE(m_state.Surface(bSurface).reference);
    EXPECT_EQ(0u, m_pp.wBitFields & (1u << mfgrab::kRefPicFlagBit));
    // Frame number 1 comes again because a non-reference picture does not use up its number.
    Decode(Ref(1));
    EXPECT_FALSE(m_state.Surface(bSurface).inUse) << "the next reference frees the non-reference surface";
}

TEST_F(PictureStateTest, MarkingOperation1DropsByPositionAndNeverTheCurrentPicture) {
    // Four places keep the sliding window out of the way, so whatever disappears here was dropped
    // by operation 1.
    m_sps.max_num_ref_frames = 4;
    Decode(Idr());
    Decode(Ref(1));
    Decode(Ref(2));
    Picture p = Ref(3);
    // Before this picture the list is 2, 1, 0. Position 0 is frame 2, which leaves 3, 1, 0 once
    // the picture itself is added.
    p.mmco1 = {0};  // the previous reference
    Decode(p);
    EXPECT_EQ((std::vector<uint16_t>{3, 1, 0}), FrameNums());
    Picture distant = Ref(4);
    // The list holds 3, 1, 0, so position 40 is brought back to the last entry and frame 0 goes.
    distant.mmco1 = {40};  // beyond the list: its last entry
    Decode(distant);
    EXPECT_EQ((std::vector<uint16_t>{4, 3, 1}), FrameNums());

    m_state.Reset();
    Picture alone = Idr();
    Decode(alone);
    Picture first = Ref(1);
    // The first operation removes the IDR picture, the only reference. The second then finds
    // nothing earlier and must not fall on the picture being decoded.
    first.mmco1 = {0, 5};
    const uint32_t surface = Decode(first);
    EXPECT_EQ((std::vector<uint16_t>{1}), FrameNums()) << "the current picture stays a reference";
    EXPECT_TRUE(m_state.Surface(surface).reference);
}

TEST_F(PictureStateTest, TheListNeverHoldsMoreThan16) {
    m_sps.max_num_ref_frames = 200;  // more than any level allows
    Decode(Idr());
    // Frames 0 to 39 go in and the newest 16 stay: 39 at index 0 down to 39 - 15 = 24 at index 15.
    for (uint16_t n = 1; n < 40; ++n) Decode(Ref(n));
    EXPECT_EQ(16u, m_state.ReferenceCount());
    EXPECT_EQ(39, m_state.Reference(0).frameNum);
    EXPECT_EQ(24, m_state.Reference(15).frameNum);
    Decode(Ref(40));
    // Sixteen full entries of two bits each set the whole 32-bit word.
    EXPECT_EQ(0xFFFFFFFFu, m_pp.UsedForReferenceFlags);
    // Adaptive marking without operation 1 does not grow it either.
    Picture adaptive = Ref(41);
    adaptive.adaptive = true;
    for (int i = 0; i < 5; ++i) Decode(adaptive);
    EXPECT_EQ(16u, m_state.ReferenceCount());
}

TEST_F(PictureStateTest, PictureParametersFromTheRecords) {
    m_pps.entropy_coding_mode_flag = 1;
    m_pps.weighted_pred_flag = 1;
    m_pps.weighted_bipred_idc = 2;
    m_pps.transform_8x8_mode_flag = 1;
    m_pps.constrained_intra_pred_flag = 1;
    // Negative values show that the signed fields keep their sign on the way into the parameters.
    m_pps.pic_init_qp_minus26 = -3;
    m_pps.chroma_qp_index_offset = -2;
    m_pps.second_chroma_qp_index_offset = 4;
    m_pps.num_ref_idx_l0_default_active_minus1 = 2;
    m_sps.log2_max_frame_num_minus4 = 5;
    m_sps.pic_order_cnt_type = 2;
    const uint32_t index = Decode(Idr());
    EXPECT_EQ(119, m_pp.wFrameWidthInMbsMinus1);
    EXPECT_EQ(67, m_pp.wFrameHeightInMbsMinus1);
    EXPECT_EQ(index, m_pp.CurrPic.bPicEntry);
    EXPECT_EQ(3, m_pp.num_ref_frames);
    // Most of these bits are flags; the terms at 4 and 9 are two-bit values, chroma_format_idc 1
    // and weighted_bipred_idc 2. Bits 14 and 15 depend on the level and the slice type, and the
    // second half of the test turns both off.
    const uint16_t expected = (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8) | (2u << 9) | (1u << 11) | (1u << 12) |
                              (1u << 13) | (1u << 14) | (1u << 15);
    EXPECT_EQ(expected, m_pp.wBitFields);
    EXPECT_EQ(3, m_pp.Reserved16Bits);
    EXPECT_EQ(1, m_pp.ContinuationFlag);
    EXPECT_EQ(-3, m_pp.pic_init_qp_minus26);
    EXPECT_EQ(-2, m_pp.chroma_qp_index_offset);
    EXPECT_EQ(4, m_pp.second_chroma_qp_index_offset);
    EXPECT_EQ(2, m_pp.num_ref_idx_l0_active_minus1);
    EXPECT_EQ(5, m_pp.log2_max_frame_num_minus4);
    EXPECT_EQ(2, m_pp.pic_order_cnt_type);
    EXPECT_EQ(1, m_pp.entropy_coding_mode_flag);
    EXPECT_EQ(8160u, mfgrab::MacroblocksInPicture(m_sps));

    m_sps.level_idc = 30;
    Decode(Ref(1));
    EXPECT_EQ(0u, m_pp.wBitFields & (1u << mfgrab::kMinLumaBipredSize8x8FlagBit)) << "level 3.0";
    EXPECT_EQ(0u, m_pp.wBitFields & (1u << mfgrab::kIntraPicFlagBit)) << "a P slice";
}

TEST(DxvaData, AKeyFrameLeavesFlatMatricesAndZeroedRecords) {
    mfgrab::DxvaPicParamsH264 pp;
    mfgrab::DxvaQmatrixH264 qm;
    mfgrab::DxvaSliceH264Short slices[32];
    // A non-zero pattern goes in first, so a byte that the reset leaves alone shows up as 0xAB.
    std::memset(&pp, 0xAB, sizeof pp);
    std::memset(&qm, 0xAB, sizeof qm);
    std::memset(slices, 0xAB, sizeof slices);
    mfgrab::ResetDxvaData(&pp, &qm, slices, 32);
    // ASSERT stops at the first wrong byte instead of reporting hundreds of them.
    for (size_t i = 0; i < sizeof pp; ++i) ASSERT_EQ(0, reinterpret_cast<const uint8_t*>(&pp)[i]);
    // A flat matrix has 16 in each place, which scales nothing, so this block is not zeroed like
    // the other two.
    for (size_t i = 0; i < sizeof qm; ++i) ASSERT_EQ(16, reinterpret_cast<const uint8_t*>(&qm)[i]);
    for (const auto& s : slices) EXPECT_EQ(0u, s.SliceBytesInBuffer + s.BSNALunitDataLocation + s.wBadSliceChopping);
}

}  // namespace
