// What the parser keeps of the sequence and picture parameter sets, the first slice header of
// the current picture and the picture order: the values the DXVA2 host side has to supply.
// Field names are the syntax element names of H.264.
#pragma once

#include <cstdint>

struct SpsRecord {
    uint32_t profile_idc;
    uint32_t constraint_set0_flag;
    uint32_t constraint_set1_flag;
    uint32_t constraint_set2_flag;
    uint32_t constraint_set3_flag;
    uint32_t constraint_set4_flag;
    uint32_t constraint_set5_flag;
    uint32_t level_idc;
    uint32_t seq_parameter_set_id;
    uint32_t chroma_format_idc;
    uint32_t separate_colour_plane_flag;  // never read: 4:4:4 streams are refused
    uint32_t bit_depth_luma_minus8;
    uint32_t bit_depth_chroma_minus8;
    uint32_t qpprime_y_zero_transform_bypass_flag;
    uint32_t seq_scaling_matrix_present_flag;
    uint32_t log2_max_frame_num_minus4;
    uint32_t pic_order_cnt_type;
    uint32_t log2_max_pic_order_cnt_lsb_minus4;
    uint32_t max_num_ref_frames;
    uint32_t gaps_in_frame_num_value_allowed_flag;
    uint32_t pic_width_in_mbs_minus1;
    uint32_t pic_height_in_map_units_minus1;
    uint8_t frame_mbs_only_flag;
    uint32_t direct_8x8_inference_flag;
    uint32_t frame_cropping_flag;
    uint32_t frame_crop_left_offset;
    uint32_t frame_crop_right_offset;
    uint32_t frame_crop_top_offset;
    uint32_t frame_crop_bottom_offset;
    uint32_t vui_parameters_present_flag;
    uint32_t aspect_ratio_info_present_flag;
    uint32_t aspect_ratio_idc;
    uint32_t sar_width;
    uint32_t sar_height;
    uint32_t overscan_info_present_flag;
    uint32_t overscan_appropriate_flag;
    uint32_t video_signal_type_present_flag;
    uint32_t video_format;
    uint32_t video_full_range_flag;
    uint32_t colour_description_present_flag;
    uint32_t colour_primaries;
    uint32_t transfer_characteristics;
    uint32_t matrix_coefficients;
    uint32_t chroma_loc_info_present_flag;
    uint32_t chroma_sample_loc_type_top_field;
    uint32_t chroma_sample_loc_type_bottom_field;
    uint32_t timing_info_present_flag;
    uint32_t num_units_in_tick;
    uint32_t time_scale;
    uint32_t fixed_frame_rate_flag;
    uint32_t nal_hrd_parameters_present_flag;
    uint32_t vcl_hrd_parameters_present_flag;
    uint32_t low_delay_hrd_flag;
    uint32_t pic_struct_present_flag;
    uint32_t bitstream_restriction_flag;
    uint32_t motion_vectors_over_pic_boundaries_flag;
    uint32_t max_bytes_per_pic_denom;
    uint32_t max_bits_per_mb_denom;
    uint32_t log2_max_mv_length_horizontal;
    uint32_t log2_max_mv_length_vertical;
    uint32_t max_num_reorder_frames;
    uint32_t max_dec_frame_buffering;
    uint32_t MaxPicOrderCntLsb;
    uint32_t MaxFrameNum;
    uint32_t scaling_lists_read;
    // In the order read (zig-zag); the last four 8x8 lists belong to 4:4:4 only and stay unused.
    uint8_t scaling_list_4x4[6][16];
    uint8_t scaling_list_8x8[6][64];
};

struct PpsRecord {
    uint32_t pic_parameter_set_id;
    uint32_t seq_parameter_set_id;
    uint32_t entropy_coding_mode_flag;
    uint32_t bottom_field_pic_order_in_frame_present_flag;
    uint32_t num_slice_groups_minus1;
    uint32_t num_ref_idx_l0_default_active_minus1;
    uint32_t num_ref_idx_l1_default_active_minus1;
    uint32_t weighted_pred_flag;
    uint8_t weighted_bipred_idc;
    int32_t pic_init_qp_minus26;
    int32_t pic_init_qs_minus26;
    int32_t chroma_qp_index_offset;
    int32_t second_chroma_qp_index_offset;  // chroma_qp_index_offset unless the set carries its own
    uint32_t deblocking_filter_control_present_flag;
    uint32_t constrained_intra_pred_flag;
    uint32_t redundant_pic_cnt_present_flag;
    uint32_t transform_8x8_mode_flag;
    uint32_t pic_scaling_matrix_present_flag;
    uint32_t scaling_lists_read;
    uint8_t scaling_list_4x4[6][16];
    uint8_t scaling_list_8x8[6][64];
};

struct RefPicListCommand {
    uint16_t modification_of_pic_nums_idc;
    uint16_t abs_diff_pic_num_minus1;
    uint16_t long_term_pic_num;
};

struct MemoryManagementOperation {
    uint32_t memory_management_control_operation;
    uint32_t difference_of_pic_nums_minus1;
    uint32_t long_term_pic_num;
    uint32_t long_term_frame_idx;
    uint32_t max_long_term_frame_idx_plus1;
};

constexpr unsigned kMaxRefPicListCommands = 16;
constexpr unsigned kMaxMemoryManagementOperations = 66;

struct SliceHeaderRecord {
    uint16_t first_mb_in_slice;
    uint16_t slice_type;
    uint16_t pic_parameter_set_id;
    uint16_t frame_num;
    uint16_t pic_order_cnt_lsb;
    uint32_t num_ref_idx_l0_active_minus1;
    uint32_t num_ref_idx_l1_active_minus1;
    // Commands kept per list (the terminating 3 included); further ones are read and dropped.
    uint32_t ref_pic_list_command_count[2];
    RefPicListCommand ref_pic_list_commands[2][kMaxRefPicListCommands];
    uint32_t no_output_of_prior_pics_flag;
    uint32_t long_term_reference_flag;
    uint32_t adaptive_ref_pic_marking_mode_flag;
    uint32_t memory_management_operation_count;  // the final operation 0 included
    MemoryManagementOperation memory_management_operations[kMaxMemoryManagementOperations];
};

// Picture order count state (H.264 8.2.1, frames only). The arithmetic is 32-bit unsigned; a
// count below zero reads correctly as int32_t.
struct PictureOrderState {
    uint32_t PicOrderCnt;
    uint32_t PicOrderCntMsb;
    uint32_t prevPicOrderCntMsb;
    uint32_t prevPicOrderCntLsb;
    uint32_t prevFrameNum;
    uint32_t prevFrameNumOffset;
    uint32_t FrameNumOffset;
    uint32_t tempPicOrderCnt;
};
