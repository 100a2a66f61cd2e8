// Parses the committed x264 streams sample by sample, as the decoder does, and compares every
// value the parser keeps with what FFmpeg's trace_headers printed for the same units
// (fixtures/expected.txt, made by fixtures/make-fixtures.sh).
#include "h264/stream_parser.h"

#include <gtest/gtest.h>

#include "expected_fixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace h264_fixtures;

// The oracle's element names mapped to the records' fields.
#define SPS_FIELDS(X)                                                                                 \
    X(profile_idc) X(constraint_set0_flag) X(constraint_set1_flag) X(constraint_set2_flag)            \
    X(constraint_set3_flag) X(constraint_set4_flag) X(constraint_set5_flag) X(level_idc)              \
    X(seq_parameter_set_id) X(chroma_format_idc) X(bit_depth_luma_minus8) X(bit_depth_chroma_minus8)  \
    X(qpprime_y_zero_transform_bypass_flag) X(seq_scaling_matrix_present_flag)                        \
    X(log2_max_frame_num_minus4) X(pic_order_cnt_type) X(log2_max_pic_order_cnt_lsb_minus4)           \
    X(max_num_ref_frames) X(pic_width_in_mbs_minus1) X(pic_height_in_map_units_minus1)                \
    X(frame_mbs_only_flag) X(direct_8x8_inference_flag) X(frame_cropping_flag)                        \
    X(frame_crop_left_offset) X(frame_crop_right_offset) X(frame_crop_top_offset)                     \
    X(frame_crop_bottom_offset) X(vui_parameters_present_flag) X(aspect_ratio_info_present_flag)      \
    X(aspect_ratio_idc) X(sar_width) X(sar_height) X(overscan_info_present_flag)                      \
    X(overscan_appropriate_flag) X(video_signal_type_present_flag) X(video_format)                    \
    X(video_full_range_flag) X(colour_description_present_flag) X(colour_primaries)                   \
    X(transfer_characteristics) X(matrix_coefficients) X(chroma_loc_info_present_flag)                \
    X(chroma_sample_loc_type_top_field) X(chroma_sample_loc_type_bottom_field)                        \
    X(timing_info_present_flag) X(num_units_in_tick) X(time_scale) X(fixed_frame_rate_flag)           \
    X(nal_hrd_parameters_present_flag) X(vcl_hrd_parameters_present_flag) X(low_delay_hrd_flag)       \
    X(pic_struct_present_flag) X(bitstream_restriction_flag)                                          \
    X(motion_vectors_over_pic_boundaries_flag) X(max_bytes_per_pic_denom) X(max_bits_per_mb_denom)    \
    X(log2_max_mv_length_horizontal) X(log2_max_mv_length_vertical) X(max_num_reorder_frames)         \
    X(max_dec_frame_buffering)

// Each entry serves as both the oracle's element name and the record's member name, so the two
// must be spelled alike. Scaling lists are left out because they are checked separately, from
// their deltas.
#define PPS_FIELDS(X)                                                                                 \
    X(pic_parameter_set_id) X(seq_parameter_set_id) X(entropy_coding_mode_flag)                       \
    X(bottom_field_pic_order_in_frame_present_flag) X(num_slice_groups_minus1)                        \
    X(num_ref_idx_l0_default_active_minus1) X(num_ref_idx_l1_default_active_minus1)                   \
    X(weighted_pred_flag) X(weighted_bipred_idc) X(pic_init_qp_minus26) X(pic_init_qs_minus26)        \
    X(chroma_qp_index_offset) X(second_chroma_qp_index_offset)                                        \
    X(deblocking_filter_control_present_flag) X(constrained_intra_pred_flag)                          \
    X(redundant_pic_cnt_present_flag) X(transform_8x8_mode_flag) X(pic_scaling_matrix_present_flag)

// The bridge between trace text and record: the expectation is written through set and both sides
// are read back through get, under the same name. int64_t holds negative offsets as well as full
// 32-bit unsigned values, so one signature fits every field.
template <typename Record>
struct FieldTable {
    std::map<std::string, std::function<int64_t(const Record&)>> get;
    std::map<std::string, std::function<void(Record&, int64_t)>> set;
};

// Expands inside a function that has a local table t and an alias Record; without either it does
// not compile. The key is the member's own spelling, and the cast back to the member's type
// narrows the oracle's 64-bit value just as storing it in the record does.
#define ADD_FIELD(name)                                                                  \
    t.get[#name] = [](const Record& r) { return static_cast<int64_t>(r.name); };         \
    t.set[#name] = [](Record& r, int64_t v) { r.name = static_cast<decltype(r.name)>(v); };

// The table is built once, on first use, and the returned reference stays good for the rest of the
// run. Callers may therefore keep iterators into it.
const FieldTable<SpsRecord>& SpsTable() {
    static const FieldTable<SpsRecord> table = [] {
        using Record = SpsRecord;
        FieldTable<SpsRecord> t;
        SPS_FIELDS(ADD_FIELD)
        // trace_headers spells this one without "value".
        t.set["gaps_in_frame_num_allowed_flag"] = [](Record& r, int64_t v) {
            r.gaps_in_frame_num_value_allowed_flag = static_cast<uint32_t>(v);
        };
        // The getter needs the same odd key as the setter. With only the setter the value would be
        // filled in but not compared, since the comparison walks get.
        t.get["gaps_in_frame_num_allowed_flag"] = [](const Record& r) {
            return static_cast<int64_t>(r.gaps_in_frame_num_value_allowed_flag);
        };
        return t;
    }();
    return table;
}

// Built like the sequence table, but every picture parameter set element carries the record's own
// name, so no entry is added by hand.
const FieldTable<PpsRecord>& PpsTable() {
    static const FieldTable<PpsRecord> table = [] {
        using Record = PpsRecord;
        FieldTable<PpsRecord> t;
        PPS_FIELDS(ADD_FIELD)
        return t;
    }();
    return table;
}

// Scaling lists the oracle spelled out element by element (present, and not the default).
template <typename Record>
void ExpectExplicitScalingLists(const Unit& unit, const char* presentName, const Record& parsed) {
    // -1 means that no spelled-out list is being gathered: none has started yet, the last flag was
    // 0, or the list turned out to be the default one.
    int list = -1;
    unsigned j = 0;
    // The H.264 scaling list syntax starts both at 8, so a first delta of 8 gives a first value of
    // 16.
    int lastScale = 8, nextScale = 8;
    std::vector<uint8_t> values;
    // A list has no end mark in the trace. It is closed when the next presence flag turns up, and
    // once more after the loop for the last list.
    auto finish = [&] {
        if (list < 0 || values.empty()) return;
        // Lists 0 to 5 are the 4x4 ones with 16 values; from 6 on they are 8x8 with 64 values, so
        // list 7 is scaling_list_8x8[1].
        const uint8_t* ours = list < 6 ? parsed.scaling_list_4x4[list] : parsed.scaling_list_8x8[list - 6];
        const unsigned size = list < 6 ? 16 : 64;
        // The stream stops sending deltas once one of them gives 0, and the last value then fills
        // the rest. Deltas 8, 0, -16 gather 16, 16, 16, and the other 13 places of a 4x4 list
        // become 16 too.
        if (values.size() < size) values.resize(size, values.back());
        EXPECT_EQ(0, std::memcmp(ours, values.data(), size)) << unit.kind << " scaling list " << list;
    };
    // Deltas do not name their list, so they count for the presence flag seen last. This works
    // only while the fields are walked in stream order.
    for (const auto& [name, value] : unit.fields) {
        int index = 0;
        // sscanf gives 1 only when the name matches up to the bracket and a number follows, so
        // this recognises the flag and takes the list index in one step.
        if (std::sscanf(name.c_str(), (std::string(presentName) + "[%d]").c_str(), &index) == 1) {
            finish();
            values.clear();
            // A flag of 0 means the list was not sent. Its contents then come from the fall-back
            // rules, which are not checked here.
            list = value ? index : -1;
            j = 0;
            lastScale = nextScale = 8;
        } else if (name.rfind("delta_scale", 0) == 0 && list >= 0) {
            // Adding 256 before the remainder keeps the result in 0 to 255 for negative deltas: 8
            // and -20 give 244, while 8 and -8 give 0.
            nextScale = (lastScale + static_cast<int>(value) + 256) % 256;
            // A zero from the very first delta is the syntax's way to ask for the default list. A
            // zero later on means "repeat the last value", so j has to be tested as well.
            if (j == 0 && nextScale == 0) {
                list = -1;  // the default list: not spelled out
                continue;
            }
            // After a zero the last value is kept and goes on as lastScale, so what is stored is
            // never 0.
            values.push_back(static_cast<uint8_t>(nextScale == 0 ? lastScale : nextScale));
            lastScale = values.back();
            ++j;
        }
    }
    // Without this call the last list of the unit would go unchecked.
    finish();
}

// Builds the whole expected record from the oracle's elements and compares it field by field with
// the parser's. Starting from zero makes absence count too: a field the oracle did not print must
// be zero in the parser, apart from the inferred chroma format.
void ExpectSps(const Unit& unit, const SpsRecord& parsed) {
    SpsRecord expected;
    std::memset(&expected, 0, sizeof expected);
    expected.chroma_format_idc = 1;  // inferred when absent
    for (const auto& [name, value] : unit.fields) {
        // The oracle prints more than the record keeps, such as the scaling list deltas. Names
        // without an entry in the table are passed over.
        auto setter = SpsTable().set.find(name);
        if (setter != SpsTable().set.end()) setter->second(expected, value);
    }
    // The loop runs over the table and not over the unit's elements, so fields missing from the
    // stream are compared as well.
    for (const auto& [name, get] : SpsTable().get) {
        EXPECT_EQ(get(expected), get(parsed)) << "sps " << name;
    }
    // A derived value, not an element of the stream: log2_max_frame_num_minus4 of 0 gives 1 << 4,
    // which is 16.
    EXPECT_EQ(parsed.MaxFrameNum, 1u << (expected.log2_max_frame_num_minus4 + 4));
    // The lsb length is coded only for type 0. For the other types MaxPicOrderCntLsb is left
    // unchecked.
    if (expected.pic_order_cnt_type == 0) {
        EXPECT_EQ(parsed.MaxPicOrderCntLsb, 1u << (expected.log2_max_pic_order_cnt_lsb_minus4 + 4));
    }
    ExpectExplicitScalingLists(unit, "seq_scaling_list_present_flag", parsed);
}

// The picture parameter set counterpart of ExpectSps, with one inferred value that depends on
// another element and so can be set only after the loop.
void ExpectPps(const Unit& unit, const PpsRecord& parsed) {
    PpsRecord expected;
    std::memset(&expected, 0, sizeof expected);
    for (const auto& [name, value] : unit.fields) {
        auto setter = PpsTable().set.find(name);
        if (setter != PpsTable().set.end()) setter->second(expected, value);
    }
    // The offset ranges from -12 to 12, so getting 1000 back means that the element was absent.
    // H.264 then takes the second chroma offset from the first: with chroma_qp_index_offset -2 the
    // expected second offset is -2, not 0.
    if (unit.Get("second_chroma_qp_index_offset", 1000) == 1000) {
        expected.second_chroma_qp_index_offset = expected.chroma_qp_index_offset;
    }
    for (const auto& [name, get] : PpsTable().get) {
        EXPECT_EQ(get(expected), get(parsed)) << "pps " << name;
    }
    ExpectExplicitScalingLists(unit, "pic_scaling_list_present_flag", parsed);
}

// The slice header the parser should hold after the first slice of a picture.
SliceHeaderRecord ExpectedSlice(const Unit& unit, const SpsRecord& sps, const PpsRecord& pps) {
    SliceHeaderRecord s;
    std::memset(&s, 0, sizeof s);
    // The picture parameter set's defaults go in first, so a slice that overrides the counts
    // replaces them in the loop and one that does not keeps them.
    s.num_ref_idx_l0_active_minus1 = pps.num_ref_idx_l0_default_active_minus1;
    s.num_ref_idx_l1_active_minus1 = pps.num_ref_idx_l1_default_active_minus1;
    // Names the reference list that the following commands belong to. The modification flags of l0
    // and l1 switch it.
    int list = 0;
    // Points at the entry opened last. The idc element comes before its operand in the stream, so
    // the operand elements can simply write through the pointer.
    RefPicListCommand* command = nullptr;
    // Besides pointing at the open entry, it tells the two uses of long_term_pic_num apart. While
    // it is null the element is the operand of a reordering command; once a marking operation has
    // been seen it belongs to that operation.
    MemoryManagementOperation* op = nullptr;
    for (const auto& [name, v] : unit.fields) {
        // The record keeps some elements in 16 bits and others in 32, so both forms are made ready
        // for the assignments below.
        const auto u16 = static_cast<uint16_t>(v);
        const auto u32 = static_cast<uint32_t>(v);
        if (name == "first_mb_in_slice") s.first_mb_in_slice = u16;
        else if (name == "slice_type") s.slice_type = u16;
        else if (name == "pic_parameter_set_id") s.pic_parameter_set_id = u16;
        else if (name == "frame_num") s.frame_num = u16;
        else if (name == "pic_order_cnt_lsb") s.pic_order_cnt_lsb = u16;
        else if (name == "num_ref_idx_l0_active_minus1") s.num_ref_idx_l0_active_minus1 = u32;
        else if (name == "num_ref_idx_l1_active_minus1") s.num_ref_idx_l1_active_minus1 = u32;
        else if (name == "ref_pic_list_modification_flag_l0") list = 0;
        else if (name == "ref_pic_list_modification_flag_l1") list = 1;
        else if (name == "modification_of_pic_nums_idc") {
            // Each idc opens a new entry and raises its list's count. The closing idc 3 does so
            // too, so a list with two commands and the end mark counts 3.
            command = &s.ref_pic_list_commands[list][s.ref_pic_list_command_count[list]++];
            command->modification_of_pic_nums_idc = u16;
        } else if (name == "abs_diff_pic_num_minus1") command->abs_diff_pic_num_minus1 = u16;
        else if (name == "long_term_pic_num" && op == nullptr) command->long_term_pic_num = u16;
        else if (name == "no_output_of_prior_pics_flag") s.no_output_of_prior_pics_flag = u32;
        else if (name == "long_term_reference_flag") s.long_term_reference_flag = u32;
        else if (name == "adaptive_ref_pic_marking_mode_flag") s.adaptive_ref_pic_marking_mode_flag = u32;
        else if (name == "memory_management_control_operation") {
            // The closing operation 0 takes an entry as well, so operations 1 and 0 give a count
            // of 2.
            op = &s.memory_management_operations[s.memory_management_operation_count++];
            op->memory_management_control_operation = u32;
        } else if (name == "difference_of_pic_nums_minus1") op->difference_of_pic_nums_minus1 = u32;
        else if (name == "long_term_pic_num") op->long_term_pic_num = u32;
        else if (name == "long_term_frame_idx") op->long_term_frame_idx = u32;
        else if (name == "max_long_term_frame_idx_plus1") op->max_long_term_frame_idx_plus1 = u32;
    }
    // Type 2 streams carry no lsb. The parser is expected to put twice frame_num in its place, 6
    // for frame_num 3, also for non-reference pictures, whose order count is one less.
    if (sps.pic_order_cnt_type == 2) s.pic_order_cnt_lsb = static_cast<uint16_t>(2 * s.frame_num);
    // This has to come after the loop, because it replaces the zero that the loop leaves in the
    // flag: an IDR slice has no adaptive_ref_pic_marking_mode_flag of its own.
    if (unit.Get("nal_unit_type") == 5 && unit.Get("nal_ref_idc") != 0) {
        // IDR pictures are described as adaptively marked, with one operation 6 for long-term.
        s.adaptive_ref_pic_marking_mode_flag = 1;
        // IDR marking consists of two flags and no operation list, so entry 0 is still unused
        // here. Its other members stay zero, which gives long-term frame index 0.
        if (s.long_term_reference_flag) {
            s.memory_management_operation_count = 1;
            s.memory_management_operations[0].memory_management_control_operation = 6;
        }
    }
    return s;
}

// Used for first and further slices alike; only the expected record differs. Scalars are compared
// one at a time so that a failure names the field.
void ExpectSlice(const SliceHeaderRecord& expected, const SliceHeaderRecord& parsed) {
    EXPECT_EQ(expected.first_mb_in_slice, parsed.first_mb_in_slice);
    EXPECT_EQ(expected.slice_type, parsed.slice_type);
    EXPECT_EQ(expected.pic_parameter_set_id, parsed.pic_parameter_set_id);
    EXPECT_EQ(expected.frame_num, parsed.frame_num);
    EXPECT_EQ(expected.pic_order_cnt_lsb, parsed.pic_order_cnt_lsb);
    EXPECT_EQ(expected.num_ref_idx_l0_active_minus1, parsed.num_ref_idx_l0_active_minus1);
    EXPECT_EQ(expected.num_ref_idx_l1_active_minus1, parsed.num_ref_idx_l1_active_minus1);
    // The command and marking arrays are compared whole: what was not read must be zero.
    EXPECT_EQ(0, std::memcmp(expected.ref_pic_list_command_count, parsed.ref_pic_list_command_count,
                             sizeof parsed.ref_pic_list_command_count));
    // The comparison goes beyond the count, so a command left over from an earlier picture fails
    // even when the count itself is right.
    EXPECT_EQ(0, std::memcmp(expected.ref_pic_list_commands, parsed.ref_pic_list_commands,
                             sizeof parsed.ref_pic_list_commands));
    EXPECT_EQ(expected.no_output_of_prior_pics_flag, parsed.no_output_of_prior_pics_flag);
    EXPECT_EQ(expected.long_term_reference_flag, parsed.long_term_reference_flag);
    EXPECT_EQ(expected.adaptive_ref_pic_marking_mode_flag, parsed.adaptive_ref_pic_marking_mode_flag);
    EXPECT_EQ(expected.memory_management_operation_count, parsed.memory_management_operation_count);
    EXPECT_EQ(0, std::memcmp(expected.memory_management_operations, parsed.memory_management_operations,
                             sizeof parsed.memory_management_operations));
}

// The parameter is a fixture's name. Each test loads what it needs itself, so the fixtures share
// no state.
class FixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureTest, EveryKeptValueMatchesTraceHeaders) {
    // Kept in a local for the whole test, since the fixture found below is looked up in this
    // vector.
    const std::vector<Fixture> fixtures = LoadExpectations();
    const Fixture* fixture = FindFixture(fixtures, GetParam());
    ASSERT_NE(fixture, nullptr) << "no expectations for " << GetParam();
    const std::vector<uint8_t> stream = ReadFile(FixturePath(fixture->name));
    ASSERT_FALSE(stream.empty());

    // One parser serves the whole stream. Only key samples bring parameter sets, and the order
    // count builds on earlier pictures, so a fresh parser per sample would fail on the second one.
    H264StreamParser parser;
    unsigned pictures = 0, slices = 0;
    for (const Sample& sample : fixture->samples) {
        SCOPED_TRACE("sample at " + std::to_string(sample.offset));
        // The sum is taken in 64 bits, so a large offset cannot wrap around and pass the check.
        ASSERT_LE(uint64_t{sample.offset} + sample.size, stream.size());
        // An exact-size copy, as the sample callback makes: the sanitizers see any read past it.
        std::vector<uint8_t> bytes(stream.begin() + sample.offset, stream.begin() + sample.offset + sample.size);
        size_t next = 0;  // next oracle unit

        uint32_t offset = 0;
        // Tried on every sample, with or without sets, because the decoder does not know
        // beforehand which samples open with them.
        const H264Result sets = parser.ParseParameterSets(bytes.data(), sample.size, &offset);
        if (sample.units.size() >= 2 && sample.units[0].kind == "sps" && sample.units[1].kind == "pps") {
            ASSERT_EQ(sets, kH264Ok);
            ExpectSps(sample.units[0], parser.Sps());
            ExpectPps(sample.units[1], parser.Pps());
            EXPECT_EQ(parser.Width(), sample.width);
            EXPECT_EQ(parser.Height(), sample.height);
            // The two parameter set units are done, and the slice loop starts at the third.
            next = 2;
        } else {
            // A sample without sets is an ordinary one, and failure is the right answer. Its
            // slices start at byte 0, hence the reset of the offset.
            EXPECT_EQ(sets, kH264Fail);
            offset = 0;
        }

        CMFBuffer buffer(bytes.data(), sample.size);
        ASSERT_EQ(buffer.Advance(offset), kH264Ok);
        // Holds the expected header of the picture's first slice across the loop, because the
        // further slices are checked against it.
        SliceHeaderRecord first;
        std::memset(&first, 0, sizeof first);
        for (; next < sample.units.size(); ++next) {
            const Unit& unit = sample.units[next];
            ASSERT_EQ(unit.kind, "slice");
            // Taken before the call, which moves the read offset on to the unit's header.
            const uint32_t unitStart = buffer.ReadOffset();
            uint32_t unitSize = 0;
            ASSERT_EQ(parser.ParseNextNalUnit(buffer, &unitSize), kH264Ok);
            EXPECT_EQ(parser.NalUnitType(), unit.Get("nal_unit_type"));
            EXPECT_EQ(parser.NalRefIdc(), unit.Get("nal_ref_idc"));
            // The read offset rests just after the NAL header byte; the first unit after the
            // parameter sets starts right at the offset.
            EXPECT_EQ(buffer.ReadOffset(), unitStart + unitSize);
            // With the read offset just past the header byte, one byte back is the header and two
            // bytes back is the 01 that ends the start code.
            EXPECT_EQ(bytes[buffer.ReadOffset() - 2], 1);
            // Only the first unit's size is start code plus header, 5 for a four-byte start code.
            // Later sizes also include the rest of the unit before them, which the parser has to
            // skip first.
            if (unitStart == offset) {
                EXPECT_EQ(unitSize, parser.NalPrefixSize() + 1);
            }

            // Macroblock 0 opens a new picture; any other value continues the current one.
            if (unit.Get("first_mb_in_slice") == 0) {
                // The expectation uses the parser's own parameter sets, which were compared with
                // the oracle when they were read.
                first = ExpectedSlice(unit, parser.Sps(), parser.Pps());
                ExpectSlice(first, parser.SliceHeader());
                const PictureOrderState& poc = parser.PictureOrder();
                // A few frames never wrap the order count: it is the coded lsb (type 0), or
                // twice frame_num less one for non-reference pictures (type 2).
                const int64_t expectedPoc = parser.Sps().pic_order_cnt_type == 0
                    ? first.pic_order_cnt_lsb
                    : (unit.Get("nal_unit_type") == 5 ? 0 : 2 * first.frame_num - (unit.Get("nal_ref_idc") == 0));
                // The count is cast to signed because it can be negative. For type 2, frame_num 3
                // gives 6 for a reference picture and 5 for a non-reference one.
                EXPECT_EQ(static_cast<int32_t>(poc.PicOrderCnt), expectedPoc);
                ++pictures;
            } else {
                // Further slices: the first slice's values stay, the lists and marking are cleared.
                SliceHeaderRecord kept = first;
                // The position is the one value a further slice brings of its own.
                kept.first_mb_in_slice = static_cast<uint16_t>(unit.Get("first_mb_in_slice"));
                std::memset(kept.ref_pic_list_command_count, 0, sizeof kept.ref_pic_list_command_count);
                std::memset(kept.ref_pic_list_commands, 0, sizeof kept.ref_pic_list_commands);
                kept.no_output_of_prior_pics_flag = kept.long_term_reference_flag = 0;
                kept.adaptive_ref_pic_marking_mode_flag = kept.memory_management_operation_count = 0;
                std::memset(kept.memory_management_operations, 0, sizeof kept.memory_management_operations);
                ExpectSlice(kept, parser.SliceHeader());
            }
            ++slices;
        }
        uint32_t unitSize = 1;
        // Running out of units is the normal end and gives kH264False, not a failure. The last
        // slice's data must have been passed over too, which the Remaining check shows.
        EXPECT_EQ(parser.ParseNextNalUnit(buffer, &unitSize), kH264False);
        EXPECT_EQ(buffer.Remaining(), 0u);
    }
    // Keeps a fixture with hardly any pictures from passing without having tested anything.
    EXPECT_GT(pictures, 2u);
    EXPECT_GE(slices, pictures);
}

// Makes one test per fixture. The last argument builds the names, since GoogleTest accepts only
// letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(X264, FixtureTest, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return FixtureTestName(info.param); });

// The camera's own layout: parameter sets of fixed length, the first slice at byte 23. Its
// picture parameter set (Main profile) ends before transform_8x8_mode_flag; the sample goes on
// with the slice, which must not be read as more of the set.
TEST(CameraLayout, ParameterSetsEndAtByte23AndTheSliceIsNotReadAsPpsData) {
    const std::vector<uint8_t> stream = ReadFile(FixturePath("camera_main_1080p.h264"));
    // Keeps the fixed positions read below inside the file.
    ASSERT_GT(stream.size(), 64u);
    // A four-byte start code and the header of a sequence parameter set: 0x67 is nal_ref_idc 3
    // with unit type 7.
    const uint8_t layout[] = {0, 0, 0, 1, 0x67};
    ASSERT_EQ(0, std::memcmp(stream.data(), layout, sizeof layout));
    // The header of the picture parameter set, type 8. With the slice at byte 23, the set's own
    // data is just the three bytes 20 to 22.
    ASSERT_EQ(stream[19], 0x68);
    H264StreamParser parser;
    uint32_t offset = 0;
    // The whole file is passed on purpose, so that slice bytes lie right behind the picture
    // parameter set, where an overlong read would take them for more fields.
    ASSERT_EQ(parser.ParseParameterSets(stream.data(), static_cast<uint32_t>(stream.size()), &offset), kH264Ok);
    EXPECT_EQ(offset, 23u);
    EXPECT_EQ(parser.Pps().transform_8x8_mode_flag, 0u);
    EXPECT_EQ(parser.Pps().pic_scaling_matrix_present_flag, 0u);
    // The second offset is not in the stream and must be copied from the first.
    EXPECT_EQ(parser.Pps().second_chroma_qp_index_offset, parser.Pps().chroma_qp_index_offset);
    EXPECT_EQ(parser.Width(), 1920u);
    // 1080 is not a multiple of 16: the picture is coded as 68 macroblock rows, 1088 lines, and
    // cropping takes off the last 8. A parser that ignored the cropping would give 1088.
    EXPECT_EQ(parser.Height(), 1080u);
}

}  // namespace
