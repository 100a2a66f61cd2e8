// The decoding pass over the committed x264 streams, sample by sample as the decoding thread
// sees them: what each pass decides, where the slice data lies, and the picture parameters of
// every picture against values derived from FFmpeg's trace of the same stream.
#include "decode_pass.h"
#include "h264_picture_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "damaged_samples.h"
#include "expected_fixtures.h"

namespace {

using namespace h264_fixtures;
using mfgrab::PassPlan;
using mfgrab::PassStep;

// A reference picture as the trace predicts it. The test matches `frameNum` against FrameNumList
// and `poc` against FieldOrderCntList.
struct OracleRef {
    int64_t frameNum;
    int64_t poc;
};

// True if one slice in the stream sets adaptive_ref_pic_marking_mode_flag. From then on the
// sliding window alone no longer decides which references remain, so the test's own list is not
// exact for such a stream.
bool UsesAdaptiveMarking(const Fixture& fixture) {
    for (const Sample& s : fixture.samples) {
        for (const Unit& u : s.units) {
            if (u.Get("adaptive_ref_pic_marking_mode_flag") == 1) return true;
        }
    }
    return false;
}

class DecodePassFixture : public ::testing::TestWithParam<std::string> {};

// One parser and one picture state run through the whole stream, because parameter sets,
// references and picture counts carry over from sample to sample. The expected values are kept in
// parallel from the trace and never read back from `pp`.
TEST_P(DecodePassFixture, PictureParametersMatchTheTrace) {
    const std::vector<Fixture> fixtures = LoadExpectations();
    const Fixture* fixture = FindFixture(fixtures, GetParam());
    ASSERT_NE(fixture, nullptr);
    const std::vector<uint8_t> stream = ReadFile(FixturePath(fixture->name));
    ASSERT_FALSE(stream.empty());
    const bool slidingWindowOnly = !UsesAdaptiveMarking(*fixture);

    H264StreamParser parser;
    mfgrab::H264PictureState state;
    mfgrab::DxvaPicParamsH264 pp;
    mfgrab::DxvaQmatrixH264 qm;
    mfgrab::DxvaSliceH264Short slices[32];
    mfgrab::ResetDxvaData(&pp, &qm, slices, 32);
    const uint32_t width = fixture->samples[0].width;
    const uint32_t height = fixture->samples[0].height;
    bool seen = false;
    const Unit* sps = nullptr;
    const Unit* ppsUnit = nullptr;
    std::vector<OracleRef> refs;  // the oracle's reference pictures, newest first
    uint32_t pictures = 0;
    int64_t prevFrameNum = 0, frameNumOffset = 0;

    for (const Sample& sample : fixture->samples) {
        SCOPED_TRACE("sample at " + std::to_string(sample.offset));
        std::vector<uint8_t> bytes(stream.begin() + sample.offset, stream.begin() + sample.offset + sample.size);
        CMFBuffer buffer(bytes.data(), sample.size);
        // `seen` is still false for the first sample, which must therefore be a key frame. `width`
        // and `height` stay those of the first sample, so a later change of size shows up as a
        // mismatch.
        const PassPlan plan = mfgrab::PlanDecodePass(parser, buffer, seen, width, height);
        if (sample.width != width || sample.height != height) {
            ASSERT_TRUE(sample.key);
            EXPECT_EQ(PassStep::kSizeChanged, plan.step);
            return;  // the decoding thread ends here
        }
        ASSERT_EQ(PassStep::kSubmit, plan.step);
        EXPECT_EQ(sample.key, plan.parameterSets);
        size_t first = 0;
        // A key sample opens with its sequence and picture parameter sets, so its slice is unit 2;
        // in other samples the slice is unit 0. Both pointers stay set for the pictures that
        // follow, until the next key frame replaces them.
        if (sample.key) {
            sps = &sample.units[0];
            ppsUnit = &sample.units[1];
            first = 2;
            mfgrab::ResetDxvaData(&pp, &qm, slices, 32);
            seen = true;
        }
        ASSERT_NE(sps, nullptr);
        const Unit& slice = sample.units[first];
        ASSERT_EQ(0, slice.Get("first_mb_in_slice"));

        // The slice's start code, as long as the stream wrote it, opens the bitstream; the
        // accelerator is pointed at its 00 00 01 and gets every byte to the end of the sample.
        const uint32_t location = plan.slice.BSNALunitDataLocation;
        const uint8_t* code = bytes.data() + plan.bitstreamOffset;
        // x264 writes 4-byte codes before some units and 3-byte ones before others.
        ASSERT_LE(location, 1u);
        // With 00 00 00 01 the location is 1 and the NAL header is code[4]; with 00 00 01 the
        // location is 0 and the header is code[3].
        if (location == 1) {
            EXPECT_EQ(0, code[0]);
        } else if (plan.bitstreamOffset > 0) {
            // A zero here would mean the stream wrote a 4-byte code and the plan missed its first
            // byte. The offset check above keeps code[-1] inside the sample.
            EXPECT_NE(0, code[-1]) << "a 3-byte start code";
        }
        EXPECT_EQ(0, code[location]);
        EXPECT_EQ(0, code[location + 1]);
        EXPECT_EQ(1, code[location + 2]);
        EXPECT_EQ(slice.Get("nal_unit_type"), code[location + 3] & 0x1F);
        EXPECT_EQ(sample.size - plan.bitstreamOffset, plan.bitstreamBytes);
        // The slice length counts from 00 00 01, not from the extra zero. A 1000-byte sample with
        // offset 23 and location 1 gives 977 bitstream bytes and 976 slice bytes.
        EXPECT_EQ(plan.bitstreamBytes - location, plan.slice.SliceBytesInBuffer);
        EXPECT_EQ(1u, plan.sliceCount);
        if (sample.key && fixture->name.rfind("camera", 0) == 0) {
            EXPECT_EQ(23u, plan.bitstreamOffset);
        }

        const SliceHeaderRecord& header = parser.SliceHeader();
        const mfgrab::PictureInputs in{parser.Sps(), parser.Pps(), header,
                                       static_cast<int32_t>(parser.PictureOrder().PicOrderCnt), plan.nalUnitType,
                                       plan.nalRefIdc};
        // The order matters: the parameters are filled before the reference list takes this
        // picture in, so a picture is described with the references before it and not with itself.
        const uint32_t index = state.NextSurface();
        state.FillPictureParameters(in, index, &pp);
        state.UpdateReferenceList(in, index);
        ++pictures;

        // Values derived from the trace alone.
        const bool idr = slice.Get("nal_unit_type") == 5;
        const bool reference = slice.Get("nal_ref_idc") != 0;
        const int64_t frameNum = slice.Get("frame_num");
        int64_t poc = 0;
        if (sps->Get("pic_order_cnt_type") == 0) {
            poc = slice.Get("pic_order_cnt_lsb");  // a few frames never wrap it
        } else if (!idr) {
            // When frame_num wraps, the offset grows by its modulus. With
            // log2_max_frame_num_minus4 at 0, going from 15 to 0 adds 16, so a reference picture
            // gets 2 * (16 + 0) = 32 and a non-reference one 31. An IDR picture restarts at offset
            // 0 and count 0.
            frameNumOffset += prevFrameNum > frameNum ? (int64_t{1} << (sps->Get("log2_max_frame_num_minus4") + 4)) : 0;
            poc = 2 * (frameNumOffset + frameNum) - (reference ? 0 : 1);
        } else {
            frameNumOffset = 0;
        }
        prevFrameNum = frameNum;
        // Cleared before the comparison below, since an IDR picture itself must already be
        // described without references.
        if (idr) refs.clear();

        EXPECT_EQ(sps->Get("pic_width_in_mbs_minus1"), pp.wFrameWidthInMbsMinus1);
        EXPECT_EQ(sps->Get("pic_height_in_map_units_minus1"), pp.wFrameHeightInMbsMinus1);
        EXPECT_EQ(sps->Get("max_num_ref_frames"), pp.num_ref_frames);
        // `pictures` already counts this one. Surfaces go round in 32, so pictures 1 and 33 both
        // use entry 0, while the feedback number starts at 1 and does not wrap.
        EXPECT_EQ((pictures - 1) % 32, pp.CurrPic.bPicEntry);
        EXPECT_EQ(pictures, pp.StatusReportFeedbackNumber);
        EXPECT_EQ(frameNum, pp.frame_num);
        EXPECT_EQ(poc, pp.CurrFieldOrderCnt[0]);
        EXPECT_EQ(poc, pp.CurrFieldOrderCnt[1]);
        const int64_t sliceType = slice.Get("slice_type");
        const int64_t bipred = ppsUnit->Get("weighted_bipred_idc");
        const uint32_t bits = (1u << 4) | (reference ? 1u << 6 : 0) |
                              (ppsUnit->Get("constrained_intra_pred_flag") ? 1u << 7 : 0) |
                              (ppsUnit->Get("weighted_pred_flag") ? 1u << 8 : 0) |
                              (static_cast<uint32_t>(bipred) << 9) | (1u << 11) | (1u << 12) |
                              (ppsUnit->Get("transform_8x8_mode_flag", 0) ? 1u << 13 : 0) |
                              (sps->Get("level_idc") >= 31 ? 1u << 14 : 0) |
                              (sliceType == 2 || sliceType == 7 ? 1u << 15 : 0);
        EXPECT_EQ(bits, pp.wBitFields);
        EXPECT_EQ(ppsUnit->Get("entropy_coding_mode_flag"), pp.entropy_coding_mode_flag);
        EXPECT_EQ(ppsUnit->Get("pic_init_qp_minus26"), pp.pic_init_qp_minus26);
        EXPECT_EQ(ppsUnit->Get("chroma_qp_index_offset"), pp.chroma_qp_index_offset);
        // A picture parameter set may end before this field; H.264 then takes it as equal to
        // chroma_qp_index_offset, hence the default.
        EXPECT_EQ(ppsUnit->Get("second_chroma_qp_index_offset", ppsUnit->Get("chroma_qp_index_offset")),
                  pp.second_chroma_qp_index_offset);
        EXPECT_EQ(ppsUnit->Get("num_ref_idx_l0_default_active_minus1"), pp.num_ref_idx_l0_active_minus1);
        EXPECT_EQ(ppsUnit->Get("deblocking_filter_control_present_flag"), pp.deblocking_filter_control_present_flag);
        EXPECT_EQ(sps->Get("log2_max_frame_num_minus4"), pp.log2_max_frame_num_minus4);
        EXPECT_EQ(sps->Get("pic_order_cnt_type"), pp.pic_order_cnt_type);
        EXPECT_EQ(sps->Get("direct_8x8_inference_flag"), pp.direct_8x8_inference_flag);
        EXPECT_EQ(0, std::memcmp(qm.bScalingLists4x4, std::vector<uint8_t>(96, 16).data(), 96)) << "flat matrices";

        // The references the picture was described with: those before it since the last IDR,
        // newest first; the sliding window keeps max_num_ref_frames of them.
        size_t described = 0;
        while (described < 16 && (pp.UsedForReferenceFlags >> (2 * described)) & 3) ++described;
        // Each reference has two flag bits, one per field, and the count stops at the first entry
        // with neither: 0x3F means three references. The sizes must match before the loop indexes
        // both lists.
        if (slidingWindowOnly) {
            ASSERT_EQ(refs.size(), described);
            for (size_t k = 0; k < refs.size(); ++k) {
                EXPECT_EQ(refs[k].frameNum, pp.FrameNumList[k]) << k;
                EXPECT_EQ(refs[k].poc, pp.FieldOrderCntList[k][0]) << k;
            }
        } else {
            // Marking commands can drop a reference earlier than the sliding window would, so here
            // the test's list is only an upper bound.
            EXPECT_LE(described, refs.size());
        }
        // Done after the comparison, so this picture counts only for later ones. With
        // max_num_ref_frames 2, after reference pictures A, B and C the list is C, B.
        if (reference) {
            refs.insert(refs.begin(), OracleRef{frameNum, poc});
            if (refs.size() > static_cast<size_t>(sps->Get("max_num_ref_frames"))) refs.pop_back();
        }
    }
    // Keeps a stream with too few samples from passing without real checks. A stream that changes
    // size returns earlier and does not reach this.
    EXPECT_GT(pictures, 2u);
}

INSTANTIATE_TEST_SUITE_P(X264, DecodePassFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return FixtureTestName(info.param); });

// Cuts one sample out of the 1080p camera stream. The tests below use index 0 as the key frame and
// index 1 as a picture that depends on it; an index past the end throws.
std::vector<uint8_t> CameraSample(size_t index) {
    const std::vector<Fixture> fixtures = LoadExpectations();
    const Fixture* fixture = FindFixture(fixtures, "camera_main_1080p.h264");
    const std::vector<uint8_t> stream = ReadFile(FixturePath(fixture->name));
    const Sample& s = fixture->samples.at(index);
    return std::vector<uint8_t>(stream.begin() + s.offset, stream.begin() + s.offset + s.size);
}

// The caller passes in whether a key frame has been seen. The same P sample is held back with
// false and submitted with true once the parser has read the key frame, while the key frame itself
// passes with false.
TEST(DecodePass, NothingIsDecodedBeforeTheFirstKeyFrame) {
    H264StreamParser parser;
    std::vector<uint8_t> p = CameraSample(1);
    CMFBuffer buffer(p.data(), static_cast<uint32_t>(p.size()));
    EXPECT_EQ(PassStep::kWaitForKeyFrame, mfgrab::PlanDecodePass(parser, buffer, false, 1920, 1080).step);
    std::vector<uint8_t> key = CameraSample(0);
    CMFBuffer keyBuffer(key.data(), static_cast<uint32_t>(key.size()));
    EXPECT_EQ(PassStep::kSubmit, mfgrab::PlanDecodePass(parser, keyBuffer, false, 1920, 1080).step);
    CMFBuffer again(p.data(), static_cast<uint32_t>(p.size()));
    EXPECT_EQ(PassStep::kSubmit, mfgrab::PlanDecodePass(parser, again, true, 1920, 1080).step);
}

// The good key frame comes first so that the parser holds parameter sets, and the flag is true
// afterwards, so a damaged sample cannot be turned away merely for lack of a key frame.
TEST(DecodePass, DamagedSamplesAreDroppedNotDecoded) {
    H264StreamParser parser;
    std::vector<uint8_t> key = CameraSample(0);
    CMFBuffer keyBuffer(key.data(), static_cast<uint32_t>(key.size()));
    ASSERT_EQ(PassStep::kSubmit, mfgrab::PlanDecodePass(parser, keyBuffer, false, 1920, 1080).step);

    for (const DamagedSample& c : DamagedSamples(key)) {
        std::vector<uint8_t> bytes = c.bytes;
        CMFBuffer buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const PassPlan plan = mfgrab::PlanDecodePass(parser, buffer, true, 1920, 1080);
        EXPECT_EQ(PassStep::kBitstreamError, plan.step) << c.what;
        // The top byte 0xA0 sets an HRESULT's failure and customer bits, which sets these codes
        // apart from the system's own. The cast to unsigned keeps the shift from extending the
        // sign.
        EXPECT_EQ(0xA0u, static_cast<uint32_t>(plan.error) >> 24) << c.what;
    }
    std::vector<uint8_t> noSlice = SampleWithoutSlice();
    CMFBuffer buffer(noSlice.data(), static_cast<uint32_t>(noSlice.size()));
    // A sample without a slice is not an error: it gets a step of its own, distinct from a damaged
    // one.
    EXPECT_EQ(PassStep::kNothingToSubmit, mfgrab::PlanDecodePass(parser, buffer, true, 1920, 1080).step);
    // The parameter sets of the last good key frame are still in force.
    std::vector<uint8_t> p = CameraSample(1);
    CMFBuffer next(p.data(), static_cast<uint32_t>(p.size()));
    // One damaged case cut a sequence parameter set short, so this holds only if the failed parse
    // left the stored sets usable.
    EXPECT_EQ(PassStep::kSubmit, mfgrab::PlanDecodePass(parser, next, true, 1920, 1080).step);
}

}  // namespace
