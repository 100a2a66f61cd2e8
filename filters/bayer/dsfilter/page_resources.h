// Resource and control identifiers of the Bayer property pages (shared by the .rc files and code).
#pragma once

#define IDS_BAYER_PAGE_TITLE 101
#define IDD_BAYER_PAGE 102

#define IDC_GAMMA_ENABLE 1001
#define IDC_CC_ENABLE 1002
#define IDC_GAMMA_SLIDER 1003
#define IDC_GAMMA_VALUE 1005
#define IDC_METHOD_NEAREST 1010
#define IDC_METHOD_BILINEAR 1011
#define IDC_DEFAULT 1012
#define IDC_CONTRAST_ENABLE 1013
#define IDC_CONTRAST_SLIDER 1014
#define IDC_CONTRAST_VALUE 1015
#define IDC_BLACK_ENABLE 1016
#define IDC_BLACK_SLIDER 1017
#define IDC_BLACK_VALUE 1018
#define IDC_METHOD_AHD 1019
#define IDC_MATRIX_FIRST 1020
#define IDC_MATRIX_LAST 1028
#define IDC_APPLY_CC 1029
#define IDC_DEBUG_PRINT 1030
#define IDC_ORDER_GR 1031
#define IDC_ORDER_RG 1032
#define IDC_ORDER_BG 1033
#define IDC_ORDER_GB 1034
#define IDC_RANGE_HINT_8 1035
#define IDC_ERROR_TEXT_8 1037
/* The 10-bit page has no pixel-order radios; its hint and error statics take their numbers. */
#define IDC_RANGE_HINT_10 1031
#define IDC_ERROR_TEXT_10 1032
