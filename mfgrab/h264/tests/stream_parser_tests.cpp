// The parser's rules and failures on hand-built units: parameter sets one field off at a time,
// short and damaged samples, slice headers, and the picture order count.
#include "h264/stream_parser.h"

#include "bitstream_writer.h"
#include "ostrel/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The defaults make a valid High profile set for 1920x1080, so a test changes only the field it is
// about. The width is (119 + 1) * 16 = 1920; the height is (67 + 1) * 16 = 1088 less the cropped
// lines.
struct SpsFields {
    // 100 is High. It also decides whether the chroma format and scaling matrix fields are written
    // at all.
    uint32_t profile_idc = 100;
    uint32_t reserved_zero_2bits = 0;
    uint32_t seq_parameter_set_id = 0;
    uint32_t chroma_format_idc = 1;
    bool scaling_matrix = false;
    // 0 makes frame_num 4 bits long. The slices in these tests write it with Bits(x, 4), so
    // another length here would shift every field after it.
    uint32_t log2_max_frame_num_minus4 = 0;
    uint32_t pic_order_cnt_type = 0;
    // The same holds for pic_order_cnt_lsb: 0 means 4 bits and a wrap at 16.
    uint32_t log2_max_pic_order_cnt_lsb_minus4 = 0;
    uint32_t max_num_ref_frames = 1;
    uint32_t pic_width_in_mbs_minus1 = 119;
    uint32_t pic_height_in_map_units_minus1 = 67;
    uint32_t frame_mbs_only_flag = 1;
    // In 4:2:0 frames a crop unit is two luma samples, so crop_bottom 4 removes 8 lines and 1088
    // becomes 1080.
    uint32_t crop_left = 0, crop_right = 0, crop_top = 0, crop_bottom = 4;
    bool vui = false;
};

// Writes the fields in the order the H.264 syntax gives them. The fields have no marks between
// them, so a write that is added, dropped or moved changes the meaning of all that follow.
std::vector<uint8_t> Sps(const SpsFields& f) {
    BitWriter w;
    // The six zero bits are the constraint flags, and 40 is level 4.0.
    w.Bits(f.profile_idc, 8).Bits(0, 6).Bits(f.reserved_zero_2bits, 2).Bits(40, 8).UE(f.seq_parameter_set_id);
    // Only the High family has this block. For a Baseline or Main profile_idc it must be left out,
    // or its bits would be read as frame number and order count fields.
    if (f.profile_idc == 100) {
        w.UE(f.chroma_format_idc).UE(0).UE(0).Flag(false).Flag(f.scaling_matrix);
        if (f.scaling_matrix) {
            // List 0 sent (flat 16s: deltas 8, then 0s), list 1 "use default", the rest not sent.
            w.Flag(true).SE(8);
            // The first delta of 8 raised the start value 8 to 16; these 15 zero deltas repeat it
            // for the rest of the 4x4 list.
            for (int j = 1; j < 16; ++j) w.SE(0);
            // 8 - 8 is 0 on the first delta, which asks for the default list and ends this list at
            // once.
            w.Flag(true).SE(-8);
            // With 4:2:0 chroma there are eight lists, six 4x4 and two 8x8, so lists 2 to 7 each
            // get a "not sent" flag.
            for (int i = 2; i < 8; ++i) w.Flag(false);
        }
    }
    w.UE(f.log2_max_frame_num_minus4).UE(f.pic_order_cnt_type);
    // Only type 0 has this field. Nothing extra is written for type 1, whose case is expected to
    // be refused.
    if (f.pic_order_cnt_type == 0) w.UE(f.log2_max_pic_order_cnt_lsb_minus4);
    w.UE(f.max_num_ref_frames).Flag(false).UE(f.pic_width_in_mbs_minus1).UE(f.pic_height_in_map_units_minus1);
    w.Flag(f.frame_mbs_only_flag != 0);
    if (!f.frame_mbs_only_flag) w.Flag(false);  // mb_adaptive_frame_field_flag
    // The flag follows from the offsets, so setting them all to 0 gives a set without cropping
    // fields.
    const bool crop = f.crop_left || f.crop_right || f.crop_top || f.crop_bottom;
    w.Flag(true).Flag(crop);
    if (crop) w.UE(f.crop_left).UE(f.crop_right).UE(f.crop_top).UE(f.crop_bottom);
    w.Flag(f.vui);
    if (f.vui) {
        // Extended SAR 4:3, timing 1/60 (whose zero bytes need emulation prevention), an NAL HRD.
        w.Flag(true).Bits(255, 8).Bits(4, 16).Bits(3, 16).Flag(false).Flag(false).Flag(false);
        w.Flag(true).Bits(1, 32).Bits(60, 32).Flag(true);
        // The 1 is cpb_cnt_minus1, so two buffer entries have to follow; 2 and 3 are the bit rate
        // and buffer size scales.
        w.Flag(true).UE(1).Bits(2, 4).Bits(3, 4);
        // One round for each of the two entries. Only the second has its constant bit rate flag
        // set.
        for (int i = 0; i < 2; ++i) w.UE(1000).UE(2000).Flag(i == 1);
        w.Bits(23, 5).Bits(23, 5).Bits(23, 5).Bits(24, 5);
        // No VCL HRD comes first. The low delay flag after it is in the stream only because an HRD
        // was sent. Then come pic_struct 0 and the bitstream restriction, which ends with vertical
        // vector length 15, reordering 0 and buffering 3.
        w.Flag(false).Flag(true).Flag(false).Flag(true).Flag(true).UE(2).UE(1).UE(16).UE(15).UE(0).UE(3);
    }
    return NalUnit(0x67, w.Trailing().Bytes());
}

// The defaults form a valid set without the High fields, to be used with the default sequence
// parameter set.
struct PpsFields {
    uint32_t pic_parameter_set_id = 0;
    uint32_t seq_parameter_set_id = 0;
    uint32_t num_slice_groups_minus1 = 0;
    uint32_t l0 = 0, l1 = 0;
    uint32_t weighted_pred_flag = 0;
    uint32_t weighted_bipred_idc = 0;
    uint32_t redundant_pic_cnt_present_flag = 0;
    // Not zero and different from the High set's second offset of 3, so a test can tell a copied
    // offset from one that was read and from one left at zero.
    int32_t chroma_qp_index_offset = -2;
    bool bottom_field_pic_order = false;
    bool high = false;  // transform_8x8_mode_flag 1 and a second chroma offset of 3
};

// Like Sps, writes the fields strictly in syntax order; the flag after the two ids selects CABAC.
std::vector<uint8_t> Pps(const PpsFields& f) {
    BitWriter w;
    w.UE(f.pic_parameter_set_id).UE(f.seq_parameter_set_id).Flag(true).Flag(f.bottom_field_pic_order);
    w.UE(f.num_slice_groups_minus1);
    // Two groups of map type 0 need a run length each. The set is thus well formed, and the parser
    // has to refuse it for the slice groups and not for missing data.
    if (f.num_slice_groups_minus1) w.UE(0).UE(0).UE(0);  // slice_group_map_type 0, run lengths
    w.UE(f.l0).UE(f.l1).Flag(f.weighted_pred_flag != 0).Bits(f.weighted_bipred_idc, 2);
    w.SE(-3).SE(0).SE(f.chroma_qp_index_offset).Flag(true).Flag(false).Flag(f.redundant_pic_cnt_present_flag != 0);
    // These fields have no presence flag. A parser knows of them only because data remains before
    // the set's trailing bits.
    if (f.high) w.Flag(true).Flag(false).SE(3);
    return NalUnit(0x68, w.Trailing().Bytes());
}

// A slice of the picture after the parameter sets above; `body` writes what follows
// first_mb_in_slice. Slice data after the header is a few bytes of 0xFF.
std::vector<uint8_t> Slice(uint8_t header, const std::function<void(BitWriter&)>& body, uint32_t firstMb = 0) {
    // The caller's body must write the header fields that fit the unit type in the header byte and
    // the parameter sets in force. firstMb 0 starts a new picture; anything else continues one.
    BitWriter w;
    w.UE(firstMb);
    body(w);
    w.Trailing();
    std::vector<uint8_t> rbsp = w.Bytes();
    // Gives the unit some data behind the header, so that a good header does not end together with
    // the sample. The last byte is not zero, as the end of a unit requires.
    rbsp.insert(rbsp.end(), {0xFF, 0xFF, 0xFF, 0x80});
    return NalUnit(header, rbsp);
}

// The bytes in a heap block of exactly their size, so the sanitizers catch a read past it.
struct ExactSample {
    // An empty input gets a block of one byte while size stays 0, so the parser is handed a real
    // pointer with nothing to read behind it.
    explicit ExactSample(const std::vector<uint8_t>& bytes)
        : size(static_cast<uint32_t>(bytes.size())), data(new uint8_t[bytes.size() ? bytes.size() : 1]) {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    uint32_t size;
    std::unique_ptr<uint8_t[]> data;
};

// The sample is freed on return, so what the tests read from the parser afterwards must be held by
// the parser itself. Without an offset argument the value is dropped.
H264Result ParseSets(H264StreamParser& parser, const std::vector<uint8_t>& bytes, uint32_t* offset = nullptr) {
    const ExactSample sample(bytes);
    uint32_t ignored = 0;
    return parser.ParseParameterSets(sample.data.get(), sample.size, offset ? offset : &ignored);
}

// Parses a sample's parameter sets (if any) and then its first NAL unit.
H264Result ParseSample(H264StreamParser& parser, const std::vector<uint8_t>& bytes, uint32_t* unitSize = nullptr) {
    const ExactSample sample(bytes);
    uint32_t offset = 0;
    // A sample without parameter sets is no error here: parsing then starts at byte 0 with the
    // sets from an earlier call. Tests that care about this result use ParseSets.
    if (parser.ParseParameterSets(sample.data.get(), sample.size, &offset) != kH264Ok) offset = 0;
    CMFBuffer buffer(sample.data.get(), sample.size);
    buffer.Advance(offset);
    uint32_t size = 0;
    const H264Result result = parser.ParseNextNalUnit(buffer, &size);
    // Written whatever the result, so a caller also sees the size that comes with a failure.
    if (unitSize) *unitSize = size;
    return result;
}

// One field changed from a valid set, and the result that change must give.
template <typename Fields>
struct Rule {
    // Printed when the rule fails, because all rules of a table share one EXPECT line.
    const char* what;
    std::function<void(Fields&)> change;
    H264Result result;
};

// Callers name Fields explicitly, since it cannot be deduced from a lambda passed as
// std::function.
template <typename Fields>
void ExpectRules(const std::vector<Rule<Fields>>& rules,
                 const std::function<std::vector<uint8_t>(const Fields&)>& sample) {
    // Each rule gets fresh fields and a fresh parser, so no rule can pass or fail because of the
    // one before it.
    for (const Rule<Fields>& rule : rules) {
        Fields fields;
        rule.change(fields);
        H264StreamParser parser;
        EXPECT_EQ(ParseSets(parser, sample(fields)), rule.result) << rule.what;
    }
}

// Pairs of values mark the edges: 12 is the largest accepted log2_max_frame_num_minus4 and 13 is
// refused. Order count types 0 and 2 are accepted and type 1 is not.
TEST(ParseParameterSets, SequenceParameterSetRules) {
    // The size cases are picked for their sums. Crops of 480 + 480 units are 1920 samples, and 544
    // units are 1088 lines, so nothing would be left. A width field of 0x10000000 gives 2^32 + 16
    // samples, which in 32 bits would wrap to a harmless looking 16.
    ExpectRules<SpsFields>({
        {"valid", [](SpsFields&) {}, kH264Ok},
        {"reserved_zero_2bits = 1", [](SpsFields& f) { f.reserved_zero_2bits = 1; }, H264Result(kH264ReservedBitsSet)},
        {"seq_parameter_set_id 32", [](SpsFields& f) { f.seq_parameter_set_id = 32; }, kH264Fail},
        {"chroma_format_idc 2 in High", [](SpsFields& f) { f.chroma_format_idc = 2; }, kH264Fail},
        {"pic_order_cnt_type 1", [](SpsFields& f) { f.pic_order_cnt_type = 1; }, kH264Fail},
        {"pic_order_cnt_type 2", [](SpsFields& f) { f.pic_order_cnt_type = 2; }, kH264Ok},
        {"log2_max_pic_order_cnt_lsb_minus4 13", [](SpsFields& f) { f.log2_max_pic_order_cnt_lsb_minus4 = 13; }, kH264Fail},
        {"log2_max_frame_num_minus4 12", [](SpsFields& f) { f.log2_max_frame_num_minus4 = 12; }, kH264Ok},
        {"log2_max_frame_num_minus4 13", [](SpsFields& f) { f.log2_max_frame_num_minus4 = 13; }, kH264Fail},
        {"log2_max_frame_num_minus4 huge", [](SpsFields& f) { f.log2_max_frame_num_minus4 = 1000; }, kH264Fail},
        {"frame_mbs_only_flag 0", [](SpsFields& f) { f.frame_mbs_only_flag = 0; }, kH264Fail},
        {"crop wider than the picture", [](SpsFields& f) { f.crop_left = 480; f.crop_right = 480; }, kH264Fail},
        {"crop taller than the picture", [](SpsFields& f) { f.crop_bottom = 544; }, kH264Fail},
        {"width beyond 32 bits", [](SpsFields& f) { f.pic_width_in_mbs_minus1 = 0x10000000; }, kH264Fail},
        {"VUI with HRD and extended SAR", [](SpsFields& f) { f.vui = true; }, kH264Ok},
        {"scaling matrix", [](SpsFields& f) { f.scaling_matrix = true; }, kH264Ok},
    }, [](const SpsFields& f) { return Concat({Sps(f), Pps({})}); });
}

TEST(ParseParameterSets, FullHdPictureAndItsVui) {
    SpsFields fields;
    fields.vui = true;
    H264StreamParser parser;
    uint32_t offset = 0;
    const std::vector<uint8_t> sets = Concat({Sps(fields), Pps({})});
    // The slice behind the sets shows that the offset stops at the end of the picture parameter
    // set and not at the end of the sample.
    ASSERT_EQ(ParseSets(parser, Concat({sets, Slice(0x65, [](BitWriter& w) { w.UE(7).UE(0).Bits(0, 4).UE(0).Bits(0, 4); })}),
                        &offset),
              kH264Ok);
    EXPECT_EQ(offset, sets.size());
    EXPECT_EQ(parser.Width(), 1920u);
    EXPECT_EQ(parser.Height(), 1080u);
    const SpsRecord& sps = parser.Sps();
    // The sizes are in the stream because aspect_ratio_idc is 255, which stands for an explicit
    // ratio.
    EXPECT_EQ(sps.sar_width, 4u);
    EXPECT_EQ(sps.sar_height, 3u);
    EXPECT_EQ(sps.num_units_in_tick, 1u);
    // 60 and the 1 before it are written as 32-bit values full of zero bytes. They come out right
    // only if the inserted emulation prevention bytes are removed while reading.
    EXPECT_EQ(sps.time_scale, 60u);
    EXPECT_EQ(sps.nal_hrd_parameters_present_flag, 1u);
    EXPECT_EQ(sps.low_delay_hrd_flag, 1u);
    EXPECT_EQ(sps.pic_struct_present_flag, 0u);
    EXPECT_EQ(sps.max_dec_frame_buffering, 3u);
    EXPECT_EQ(sps.log2_max_mv_length_vertical, 15u);
    // Both limits are 1 << (0 + 4).
    EXPECT_EQ(sps.MaxPicOrderCntLsb, 16u);
    EXPECT_EQ(sps.MaxFrameNum, 16u);
}

// Covers the ways a list gets its values in one set: sent in full, asked for as default, copied
// from the list before it, and taken from the default because it is the first of its kind.
TEST(ParseParameterSets, ScalingListsFollowTheirFallBackRules) {
    SpsFields fields;
    fields.scaling_matrix = true;
    H264StreamParser parser;
    ASSERT_EQ(ParseSets(parser, Concat({Sps(fields), Pps({})})), kH264Ok);
    const SpsRecord& sps = parser.Sps();
    const uint8_t flat[16] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    const uint8_t intra[16] = {6, 13, 13, 20, 20, 20, 28, 28, 28, 28, 32, 32, 32, 37, 37, 42};
    const uint8_t inter[16] = {10, 14, 14, 20, 20, 20, 24, 24, 24, 24, 27, 27, 27, 30, 30, 34};
    EXPECT_EQ(sps.scaling_lists_read, 1u);
    EXPECT_EQ(0, std::memcmp(sps.scaling_list_4x4[0], flat, 16));   // sent
    EXPECT_EQ(0, std::memcmp(sps.scaling_list_4x4[1], intra, 16));  // "use default"
    EXPECT_EQ(0, std::memcmp(sps.scaling_list_4x4[2], intra, 16));  // previous list
    // List 3 is the first inter list, so it does not take over list 2 but falls back to the inter
    // default.
    EXPECT_EQ(0, std::memcmp(sps.scaling_list_4x4[3], inter, 16));  // default inter
    // For the 8x8 lists the first and last values are enough to tell the intra default, 6 to 42,
    // from the inter default, 9 to 35.
    EXPECT_EQ(sps.scaling_list_8x8[0][0], 6);
    EXPECT_EQ(sps.scaling_list_8x8[0][63], 42);
    EXPECT_EQ(sps.scaling_list_8x8[1][0], 9);
    EXPECT_EQ(sps.scaling_list_8x8[1][63], 35);
}

// The sequence parameter set in front is the valid default, so a failure comes from the picture
// parameter set. The accepted limits are tested next to the first refused value: ids 255 and 256,
// reference counts 16 and 17.
TEST(ParseParameterSets, PictureParameterSetRules) {
    ExpectRules<PpsFields>({
        {"valid", [](PpsFields&) {}, kH264Ok},
        {"pic_parameter_set_id 255", [](PpsFields& f) { f.pic_parameter_set_id = 255; }, kH264Ok},
        {"pic_parameter_set_id 256", [](PpsFields& f) { f.pic_parameter_set_id = 256; }, kH264Fail},
        {"seq_parameter_set_id 32", [](PpsFields& f) { f.seq_parameter_set_id = 32; }, kH264Fail},
        {"two slice groups", [](PpsFields& f) { f.num_slice_groups_minus1 = 1; }, kH264Fail},
        {"num_ref_idx_l0_default_active_minus1 16", [](PpsFields& f) { f.l0 = 16; }, kH264Ok},
        {"num_ref_idx_l0_default_active_minus1 17", [](PpsFields& f) { f.l0 = 17; }, kH264Fail},
        {"num_ref_idx_l1_default_active_minus1 17", [](PpsFields& f) { f.l1 = 17; }, kH264Fail},
        {"redundant_pic_cnt_present_flag", [](PpsFields& f) { f.redundant_pic_cnt_present_flag = 1; }, kH264Fail},
    }, [](const PpsFields& f) { return Concat({Sps({}), Pps(f)}); });
}

// A Baseline or Main set ends after redundant_pic_cnt_present_flag: its stop bit, and the slice
// that follows in the sample, are not transform_8x8_mode_flag and the fields after it. High sets
// carry those fields and get them read.
TEST(ParseParameterSets, MoreDataIsJudgedAgainstTheSetsOwnTrailingBits) {
    // Placed straight after the picture parameter set, so reading on past the set's end would find
    // plenty of bits and not fail by itself.
    const std::vector<uint8_t> slice = Slice(0x65, [](BitWriter& w) { w.UE(7).UE(0).Bits(0, 4).UE(0).Bits(0, 4); });
    for (bool high : {false, true}) {
        PpsFields fields;
        fields.high = high;
        H264StreamParser parser;
        uint32_t offset = 0;
        ASSERT_EQ(ParseSets(parser, Concat({Sps({}), Pps(fields), slice}), &offset), kH264Ok) << high;
        EXPECT_EQ(parser.Pps().transform_8x8_mode_flag, high ? 1u : 0u);
        EXPECT_EQ(parser.Pps().pic_scaling_matrix_present_flag, 0u);
        // Without the High fields the second offset is a copy of the first, -2; with them it is
        // the 3 that was sent.
        EXPECT_EQ(parser.Pps().second_chroma_qp_index_offset, high ? 3 : -2);
        EXPECT_EQ(parser.Pps().chroma_qp_index_offset, -2);
        // The key frame decodes: its slice is found right after the sets.
        EXPECT_EQ(ParseSample(parser, Concat({Sps({}), Pps(fields), slice})), kH264Ok);
        EXPECT_EQ(parser.NalUnitType(), 5u);
    }
}

TEST(ParseParameterSets, ShortOrForeignSamplesFail) {
    const std::vector<uint8_t> sets = Concat({Sps({}), Pps({})});
    H264StreamParser parser;
    // A value no call here would produce, checked at the end to show that the failed call left it
    // alone.
    uint32_t offset = 7;
    // The null pointer comes with a size that is not zero, so the size check alone cannot catch
    // it.
    EXPECT_EQ(parser.ParseParameterSets(nullptr, 100, &offset), kH264Fail);
    // Up to 8 bytes there is at most a start code, a header and three bytes of the sequence
    // parameter set.
    for (size_t size = 0; size <= 8; ++size) {
        EXPECT_EQ(ParseSets(parser, std::vector<uint8_t>(sets.begin(), sets.begin() + size)), kH264Fail) << size;
    }
    const std::vector<uint8_t> slice = Slice(0x65, [](BitWriter& w) { w.UE(7); });
    EXPECT_EQ(ParseSets(parser, Concat({slice, sets})), kH264Fail);           // not opening with an SPS
    EXPECT_EQ(ParseSets(parser, Concat({Sps({}), slice})), kH264Fail);        // SPS without PPS
    std::vector<uint8_t> forbidden = sets;
    // Byte 4 is the unit header after the four-byte start code. 0x67 becomes 0xE7, which sets the
    // forbidden bit and leaves the type at 7.
    forbidden[4] |= 0x80;
    EXPECT_EQ(ParseSets(parser, forbidden), kH264Fail);
    std::vector<uint8_t> noStartCode = sets;
    // 00 00 00 02 is not a start code, although everything after it is a good set.
    noStartCode[3] = 2;
    EXPECT_EQ(ParseSets(parser, noStartCode), kH264Fail);
    EXPECT_EQ(offset, 7u);
}

// Samples that hold nothing but a start code, however many zero bytes lead it: the unit header
// would be the byte past the sample. The exact-size copies let the sanitizers see such a read.
TEST(ParseParameterSets, StartCodesAloneFailWithoutReadingPastTheSample) {
    // Starts at 2 because 00 00 01 is the shortest start code.
    for (size_t zeros = 2; zeros <= 16; ++zeros) {
        std::vector<uint8_t> bytes(zeros, 0);
        bytes.push_back(1);
        H264StreamParser parser;
        EXPECT_EQ(ParseSets(parser, bytes), kH264Fail) << zeros;
        uint32_t unitSize = 5;
        // Any result but success will do, since the lengths tried here may be turned down for
        // different reasons.
        EXPECT_NE(ParseSample(parser, bytes, &unitSize), kH264Ok) << zeros;
    }
}

// Every cut of a key frame's parameter sets is parsed without reading past the sample (the
// sanitizers watch the exact-size copies): a cut that fails leaves the sets in force unchanged;
// one that only loses the trailing bits gives the full sets.
TEST(ParseParameterSets, TruncatedKeyFramesFailAndKeepTheLastGoodSets) {
    // 1280x720 without cropping differs from the default set in width and height, so a mixture of
    // old and new values would show. The VUI makes the set longer and gives more places to cut.
    SpsFields other;
    other.pic_width_in_mbs_minus1 = 79;
    other.pic_height_in_map_units_minus1 = 44;
    other.crop_bottom = 0;
    other.vui = true;
    const std::vector<uint8_t> sets = Concat({Sps(other), Pps({})});
    H264StreamParser full;
    ASSERT_EQ(ParseSets(full, sets), kH264Ok);
    EXPECT_EQ(full.Width(), 1280u);
    EXPECT_EQ(full.Height(), 720u);
    unsigned failed = 0;
    // Shorter cuts are covered by ShortOrForeignSamplesFail. The full length is left out, as it
    // was parsed above for comparison.
    for (size_t size = 9; size < sets.size(); ++size) {
        H264StreamParser parser;
        // Puts known good 1920x1080 sets in force, which a failed parse must leave as they are.
        ASSERT_EQ(ParseSets(parser, Concat({Sps({}), Pps({})})), kH264Ok);
        // Copies, not references: the next parse works on the same parser, and a reference would
        // be compared with itself.
        const SpsRecord sps = parser.Sps();
        const PpsRecord pps = parser.Pps();
        const H264Result result = ParseSets(parser, std::vector<uint8_t>(sets.begin(), sets.begin() + size));
        // Only the success branch uses this, where it is the parser of the uncut sets.
        const H264StreamParser& expected = H264Failed(result) ? parser : full;
        if (H264Failed(result)) {
            ++failed;
            EXPECT_EQ(0, std::memcmp(&sps, &parser.Sps(), sizeof sps)) << size;
            EXPECT_EQ(0, std::memcmp(&pps, &parser.Pps(), sizeof pps)) << size;
            // The picture size is kept apart from the records, so it is checked on its own: it
            // must still belong to the old sets.
            EXPECT_EQ(parser.Width(), 1920u) << size;
        } else {
            EXPECT_EQ(result, kH264Ok) << size;
            EXPECT_EQ(0, std::memcmp(&full.Sps(), &expected.Sps(), sizeof sps)) << size;
            EXPECT_EQ(0, std::memcmp(&full.Pps(), &expected.Pps(), sizeof pps)) << size;
        }
    }
    // The loop tries sets.size() - 9 cuts, and at most one of them may succeed, namely the one
    // that loses only trailing bits.
    EXPECT_GE(failed, sets.size() - 9 - 1);
}

TEST(ParseNextNalUnit, EmptyShortAndForeignBuffers) {
    H264StreamParser parser;
    const std::vector<uint8_t> bytes = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x09, 0xF0};
    CMFBuffer buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Without a place for the size the call must do nothing: the next call still finds the first
    // unit at offset 0.
    EXPECT_EQ(parser.ParseNextNalUnit(buffer, nullptr), kH264False);
    uint32_t unitSize = 99;
    // Two access unit delimiters, with a 4-byte and a 3-byte start code.
    ASSERT_EQ(parser.ParseNextNalUnit(buffer, &unitSize), kH264Ok);
    // Four start code bytes and the header. The 0xF0 behind them is left for the next call.
    EXPECT_EQ(unitSize, 5u);
    EXPECT_EQ(parser.NalUnitType(), 9u);
    EXPECT_EQ(parser.NalPrefixSize(), 4u);
    EXPECT_EQ(buffer.ReadOffset(), 5u);
    ASSERT_EQ(parser.ParseNextNalUnit(buffer, &unitSize), kH264Ok);
    EXPECT_EQ(unitSize, 5u);  // the 0xF0 of the first unit, the start code and the header
    EXPECT_EQ(parser.NalPrefixSize(), 3u);
    // The two sizes of 5 add up to the offset, so the sizes cover the buffer without gaps.
    EXPECT_EQ(buffer.ReadOffset(), 10u);
    EXPECT_EQ(parser.ParseNextNalUnit(buffer, &unitSize), kH264False);  // nothing left
    // The earlier 5 must not stay behind as if another unit had been found.
    EXPECT_EQ(unitSize, 0u);
    EXPECT_EQ(buffer.Remaining(), 0u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // 0 means that nothing was used up, so a caller would find the same bytes again.
        uint32_t readOffsetAfter;
    };
    // In the last case 0xE5 is 0x65 with the forbidden bit set. The offset moves to 5, just after
    // that header, and the good unit behind it is still there for another call.
    const std::vector<Case> cases = {
        {"four bytes", {0, 0, 0, 1}, 0},
        {"no start code", {0, 0, 2, 1, 0x65, 0x88}, 0},
        {"only zeros", {0, 0, 0, 0, 0, 0}, 0},
        {"forbidden bit: the unit is skipped", {0, 0, 0, 1, 0xE5, 0x88, 0x80, 0, 0, 1, 0x65}, 5},
    };
    for (const Case& c : cases) {
        CMFBuffer b(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(parser.ParseNextNalUnit(b, &unitSize), kH264False) << c.what;
        EXPECT_EQ(b.ReadOffset(), c.readOffsetAfter) << c.what;
        // The parser has just parsed units of type 9, so 0 shows that the old type is cleared when
        // no unit is found.
        EXPECT_EQ(parser.NalUnitType(), 0u) << c.what;
    }
}

TEST(ParseNextNalUnit, SliceFailures) {
    H264StreamParser parser;
    const std::vector<uint8_t> idr = Slice(0x65, [](BitWriter& w) { w.UE(7).UE(0).Bits(0, 4).UE(0).Bits(0, 4); });
    // The header cannot be read without a sequence parameter set, which gives the lengths of
    // frame_num and the lsb.
    EXPECT_EQ(ParseSample(parser, idr), kH264Fail);  // no sequence parameter set yet
    const std::vector<uint8_t> sets = Concat({Sps({}), Pps({})});
    // From here on the parser keeps these sets, so the slices below are sent without any.
    ASSERT_EQ(ParseSample(parser, Concat({sets, idr})), kH264Ok);
    // A slice cut inside its header, and an Exp-Golomb code running past the sample.
    EXPECT_EQ(ParseSample(parser, {0, 0, 0, 1, 0x41, 0x9A}), H264Result(kH264ReadPastEnd));
    // The 03 after two zero bytes is an emulation prevention byte and does not count as data. The
    // zero bits therefore go on to the end of the sample without the 1 that would close the code.
    EXPECT_EQ(ParseSample(parser, {0, 0, 0, 1, 0x41, 0x80, 0x00, 0x00, 0x03, 0x00}), H264Result(kH264ReadPastEnd));
    // A reordering command above 3.
    EXPECT_EQ(ParseSample(parser, Slice(0x41, [](BitWriter& w) {
                  // A P slice with frame_num 1 and lsb 2, no override of the counts, then the
                  // reordering flag and a first command of 4; only 0 to 3 exist.
                  w.UE(5).UE(0).Bits(1, 4).Bits(2, 4).Flag(false).Flag(true).UE(4);
              })),
              kH264Fail);
    // The next sample decodes normally.
    EXPECT_EQ(ParseSample(parser, Slice(0x41, [](BitWriter& w) { w.UE(5).UE(0).Bits(1, 4).Bits(2, 4).Flag(false).Flag(false).Flag(false); })),
              kH264Ok);
    // The failed slices have done no lasting harm: the header holds the new slice's values.
    EXPECT_EQ(parser.SliceHeader().frame_num, 1u);
}

TEST(ParseNextNalUnit, ReorderingAndMarkingCommands) {
    H264StreamParser parser;
    PpsFields pps;
    // Puts a weight table between the reordering commands and the marking. The parser must step
    // over it bit for bit, or the marking operations below come out wrong.
    pps.weighted_pred_flag = 1;
    ASSERT_EQ(ParseSets(parser, Concat({Sps({}), Pps(pps)})), kH264Ok);
    // P slice: override to 2 references, 20 reordering commands (16 kept), a weight table,
    // then marking operations 1, 3, 6 and 0.
    const std::vector<uint8_t> p = Slice(0x41, [](BitWriter& w) {
        // Slice type 5 is P, frame_num is 3 and the lsb is 6. The override then sets the count
        // field to 1, which means two references.
        w.UE(5).UE(0).Bits(3, 4).Bits(6, 4).Flag(true).UE(1);
        w.Flag(true);
        // Even rounds write command 0 and odd ones command 2, each with i as operand, so every
        // entry shows which round it came from. With the closing 3 there are 20 commands.
        for (int i = 0; i < 19; ++i) {
            if (i % 2) w.UE(2).UE(i); else w.UE(0).UE(i);
        }
        w.UE(3);
        w.UE(5).UE(4);
        // One round for each reference: luma weight and offset, then a pair for each chroma plane.
        // Two rounds are right only because the override was read; a parser still using the
        // default of one reference would stop too early.
        for (int i = 0; i < 2; ++i) w.Flag(true).SE(-3).SE(7).Flag(true).SE(1).SE(2).SE(-1).SE(-2);
        // Operation 1 takes one operand, 3 takes two and 6 takes one. The values 0, then 2 and 1,
        // then 3 are what the checks below look for.
        w.Flag(true).UE(1).UE(0).UE(3).UE(2).UE(1).UE(6).UE(3).UE(0);
    });
    ASSERT_EQ(ParseSample(parser, p), kH264Ok);
    // A reference to the parser's own record, so the checks after later ParseSample calls see the
    // newly parsed slice through it.
    const SliceHeaderRecord& s = parser.SliceHeader();
    EXPECT_EQ(s.num_ref_idx_l0_active_minus1, 1u);
    // The entries stop at 16, but the remaining commands must still be read, because the weight
    // table and marking come after them.
    EXPECT_EQ(s.ref_pic_list_command_count[0], 16u);
    EXPECT_EQ(s.ref_pic_list_command_count[1], 0u);
    EXPECT_EQ(s.ref_pic_list_commands[0][0].modification_of_pic_nums_idc, 0u);
    EXPECT_EQ(s.ref_pic_list_commands[0][0].abs_diff_pic_num_minus1, 0u);
    // Entry 15 is the last one kept. It comes from round 15, an odd one, hence command 2 with
    // operand 15.
    EXPECT_EQ(s.ref_pic_list_commands[0][15].modification_of_pic_nums_idc, 2u);
    EXPECT_EQ(s.ref_pic_list_commands[0][15].long_term_pic_num, 15u);
    EXPECT_EQ(s.adaptive_ref_pic_marking_mode_flag, 1u);
    // The closing operation 0 is counted. The assertion stops the test here because the entries
    // below are of use only if this count is right.
    ASSERT_EQ(s.memory_management_operation_count, 4u);
    EXPECT_EQ(s.memory_management_operations[0].memory_management_control_operation, 1u);
    EXPECT_EQ(s.memory_management_operations[0].difference_of_pic_nums_minus1, 0u);
    EXPECT_EQ(s.memory_management_operations[1].memory_management_control_operation, 3u);
    EXPECT_EQ(s.memory_management_operations[1].difference_of_pic_nums_minus1, 2u);
    EXPECT_EQ(s.memory_management_operations[1].long_term_frame_idx, 1u);
    EXPECT_EQ(s.memory_management_operations[2].long_term_frame_idx, 3u);
    EXPECT_EQ(s.memory_management_operations[3].memory_management_control_operation, 0u);

    // A further slice of the picture: lists and marking cleared, the rest kept.
    ASSERT_EQ(ParseSample(parser, Slice(0x41, [](BitWriter& w) { w.UE(5); }, 4080)), kH264Ok);
    // 4080 is the start of row 34 in a picture 120 macroblocks wide.
    EXPECT_EQ(s.first_mb_in_slice, 4080u);
    // The slice carried only its position and type, so this value and the lsb below can come only
    // from the first slice.
    EXPECT_EQ(s.frame_num, 3u);
    EXPECT_EQ(s.pic_order_cnt_lsb, 6u);
    EXPECT_EQ(s.ref_pic_list_command_count[0], 0u);
    EXPECT_EQ(s.memory_management_operation_count, 0u);
    EXPECT_EQ(s.adaptive_ref_pic_marking_mode_flag, 0u);

    // An IDR with long-term marking is one operation 6; without, no operations.
    for (bool longTerm : {true, false}) {
        // The two last flags are no_output_of_prior_pics_flag and long_term_reference_flag.
        // Running the long-term case first shows that its operation is gone in the second round.
        ASSERT_EQ(ParseSample(parser, Slice(0x65, [&](BitWriter& w) {
                      w.UE(7).UE(0).Bits(0, 4).UE(0).Bits(0, 4).Flag(false).Flag(longTerm);
                  })),
                  kH264Ok);
        EXPECT_EQ(s.long_term_reference_flag, longTerm ? 1u : 0u);
        EXPECT_EQ(s.adaptive_ref_pic_marking_mode_flag, 1u);
        EXPECT_EQ(s.memory_management_operation_count, longTerm ? 1u : 0u);
        // The entry is checked as well as the count: it must be zero again when there is no
        // long-term marking.
        EXPECT_EQ(s.memory_management_operations[0].memory_management_control_operation, longTerm ? 6u : 0u);
    }
}

TEST(ParseNextNalUnit, MarkingStopsAfter66Operations) {
    H264StreamParser parser;
    ASSERT_EQ(ParseSets(parser, Concat({Sps({}), Pps({})})), kH264Ok);
    ASSERT_EQ(ParseSample(parser, Slice(0x41, [](BitWriter& w) {
                  w.UE(5).UE(0).Bits(1, 4).Bits(2, 4).Flag(false).Flag(false).Flag(true);
                  // Operation 4 with its round number as operand, so the last kept entry, number
                  // 65, must hold 65. Operations beyond the limit are dropped without failing the
                  // slice.
                  for (int i = 0; i < 70; ++i) w.UE(4).UE(i);
                  w.UE(0);
              })),
              kH264Ok);
    EXPECT_EQ(parser.SliceHeader().memory_management_operation_count, 66u);
    EXPECT_EQ(parser.SliceHeader().memory_management_operations[65].max_long_term_frame_idx_plus1, 65u);
}

struct Picture {
    uint8_t header;  // 0x65 IDR, 0x41 reference, 0x01 non-reference
    uint32_t value;  // pic_order_cnt_lsb for type 0, frame_num for type 2
    // The expected order count. It can be negative when a picture comes before its IDR in output
    // order.
    int32_t poc;
    // The expected upper part of the count, looked at for type 0 only. It is unsigned, so -16 is
    // given through a cast.
    uint32_t msb;
};

// Feeds the pictures in order to one parser, because each count depends on the pictures before it.
// The first picture should be an IDR, which sets the starting point.
void ExpectPictureOrder(uint32_t type, const std::vector<Picture>& pictures) {
    SpsFields sps;
    sps.pic_order_cnt_type = type;  // MaxPicOrderCntLsb 16, MaxFrameNum 16
    H264StreamParser parser;
    ASSERT_EQ(ParseSets(parser, Concat({Sps(sps), Pps({})})), kH264Ok);
    uint32_t frameNum = 0;
    for (const Picture& p : pictures) {
        const bool idr = p.header == 0x65;
        // For type 2 the tested value is frame_num itself. For type 0 it is the lsb, and frame_num
        // just counts up within its 4 bits.
        const uint32_t frame = type == 2 ? p.value : frameNum++ % 16;
        ASSERT_EQ(ParseSample(parser, Slice(p.header, [&](BitWriter& w) {
                      w.UE(idr ? 7 : 5).UE(0).Bits(frame, 4);
                      if (idr) w.UE(0);
                      if (type == 0) w.Bits(p.value, 4);
                      if (!idr) w.Flag(false).Flag(false);
                      // A non-reference picture has nr_ref_idc 0 and therefore no marking fields.
                      if (p.header != 0x01) w.Flag(false).Flag(false);
                  })),
                  kH264Ok);
        // Compared as signed, since the parser keeps the count unsigned and one case expects -2.
        EXPECT_EQ(static_cast<int32_t>(parser.PictureOrder().PicOrderCnt), p.poc) << p.value;
        if (type == 0) {
            EXPECT_EQ(static_cast<int32_t>(parser.PictureOrder().PicOrderCntMsb), static_cast<int32_t>(p.msb));
        }
    }
}

// A fall of 8 or more, half the range, means the lsb wrapped upwards, and a rise of more than 8
// that it wrapped back. 14 to 2 falls by 12, so 16 + 2 = 18. 1 to 15 rises by 14, so the upper
// part drops from 32 to 16 and gives 31. After the IDR with 4, the step to 14 rises by 10 and
// gives -16 + 14 = -2.
TEST(ComputePictureOrder, TypeZeroWrapsTheLsbBothWays) {
    // MaxPicOrderCntLsb 16: 14 then 2 is 18; 15 after 1 steps back; an IDR starts afresh.
    ExpectPictureOrder(0, {{0x65, 0, 0, 0}, {0x41, 6, 6, 0}, {0x41, 12, 12, 0}, {0x41, 14, 14, 0},
                           {0x41, 2, 18, 16}, {0x41, 10, 26, 16}, {0x41, 1, 33, 32}, {0x41, 15, 31, 16},
                           {0x65, 4, 4, 0}, {0x41, 14, -2, static_cast<uint32_t>(-16)}});
}

// The count is twice the running frame number, less one for a non-reference picture. When
// frame_num goes from 15 to 0, 16 is added from then on: 0 gives 32, and the non-reference 1 gives
// 2 * 17 - 1 = 33. An IDR drops the added part again.
TEST(ComputePictureOrder, TypeTwoCountsFramesAcrossFrameNumWraps) {
    ExpectPictureOrder(2, {{0x65, 0, 0, 0}, {0x41, 1, 2, 0}, {0x01, 2, 3, 0}, {0x41, 15, 30, 0},
                           {0x41, 0, 32, 0}, {0x01, 1, 33, 0}, {0x65, 0, 0, 0}, {0x41, 1, 2, 0}});
}

// RecordTrace is a plain function with no object to write to, so the text is gathered in a global.
// A test must clear it before use.
std::wstring g_traced;
void RecordTrace(const wchar_t* text) { g_traced += text; }

TEST(CMFBuffer, OffsetsAndOverflow) {
    const uint8_t bytes[8] = {};
    CMFBuffer buffer(bytes, sizeof bytes);
    EXPECT_EQ(buffer.Remaining(), 8u);
    buffer.Advance(6);
    buffer.MoveBack(5);  // the decoder's step back to a slice's start code
    EXPECT_EQ(buffer.ReadOffset(), 1u);
    // One less five would go below zero; the offset stops at 0 and does not wrap.
    buffer.MoveBack(5);
    EXPECT_EQ(buffer.ReadOffset(), 0u);
    // Moving past the 8 bytes is allowed, so Remaining has to give 0 and not the wrapped
    // difference of 8 and 10.
    EXPECT_EQ(buffer.Advance(10), kH264Ok);
    EXPECT_EQ(buffer.Remaining(), 0u);  // the end lies below the read offset
    // 10 + (UINT32_MAX - 10) is exactly the largest offset and still accepted. One more would
    // overflow, so the next call is refused and the offset stays where it was.
    EXPECT_EQ(buffer.Advance(UINT32_MAX - 10), kH264Ok);
    EXPECT_EQ(buffer.Advance(1), kH264Unexpected);
    EXPECT_EQ(buffer.ReadOffset(), UINT32_MAX);
    buffer.Empty();
    EXPECT_EQ(buffer.ReadOffset(), 0u);
    // Empty drops the contents but not the storage: the end goes to 0 while the capacity stays 8.
    EXPECT_EQ(buffer.EndOffset(), 0u);
    EXPECT_EQ(buffer.Capacity(), 8u);
}

TEST(CMFBuffer, DestructorTracesItsLine) {
    // The destructor writes its line when the inner block ends, so the text must be cleared and
    // the sink set before that block.
    g_traced.clear();
    ostrel::SetTraceSink(RecordTrace);
    { CMFBuffer buffer; }
    // Taken out before the check, so that buffers destroyed in later tests do not write to the
    // global.
    ostrel::SetTraceSink(nullptr);
    EXPECT_EQ(g_traced, L"~CMFBuffer..\r\n");
}

}  // namespace
