// Resource and command identifiers of the Ostrel program's own resources (program.rc): its
// menu, accelerators, strings, icons and the IR data window's notice, and the main window's
// command identifiers (menu items, keys, and the commands other modules post to it).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Strings, icons, menu and accelerators.
#define IDS_APP_TITLE 102
#define IDC_Veldra 109  // the window-class name (string), the menu and the accelerator table
#define IDS_VIDEORECORDING_INVALIDFILEPATH 126
#define IDS_VIDEORECORDING_NOTSUPPORTED_WIN7 128
#define IDS_VIDEORECORDING_FAILED 185
#define IDS_VIDEORECORDING_NOTSUPPORTED 186
#define IDS_VIDEORECORDING_NOTACCEPTED 187
#define IDS_VIDEOPATH_ACCESSDENIED 188
#define IDI_Veldra 107
#define IDI_ICON2 155
#define IDI_ZELKOR_LOGO 1123

// The program file whose version resource gives the version text, and the user manuals (each text
// is appended to the Windows directory).
#define IDS_EXE_NAME 106
#define IDS_VANTOR_Topaz_MANUALDOC_PATH 107
#define IDS_VANTOR_AzuriteCH_MANUALDOC_PATH 108
#define IDS_VANTOR_AzuriteMH_MANUALDOC_PATH 110
#define IDS_VANTOR_Barite_MANUALDOC_PATH 111
#define IDS_VANTOR_Olivine_MANUALDOC_PATH 112
#define IDS_VANTOR_Peridot_MANUALDOC_PATH 113
#define IDS_VANTOR_Galena_MANUALDOC_PATH 114
#define IDS_VANTOR_Nephrite_MANUALDOC_PATH 115
#define IDS_VANTOR_MIREL_MANUALDOC_PATH 116
#define IDS_VANTOR_Agate_MANUALDOC_PATH 117
#define IDS_VANTOR_Xenotime_MANUALDOC_PATH 118
#define IDS_VANTOR_Kyanite_MANUALDOC_PATH 119
#define IDS_VANTOR_Beryl_MANUALDOC_PATH 120
#define IDS_VANTOR_Jasper_MANUALDOC_PATH 121
#define IDS_VANTOR_Iolite_MANUALDOC_PATH 122
#define IDS_VANTOR_Unakite_MANUALDOC_PATH 123
#define IDS_SORETH_MANUALDOC_PATH 124
#define IDS_SodaliteUSB_MANUALDOC_PATH 125
#define IDS_Tourmaline_MANUALDOC_PATH 127

// The codec notice's texts.
#define IDS_FFDSHOW_MAINCONCEPT_MSG 103
#define IDS_MGPEG_MAINCONCEPT_MSG 104
#define IDS_MGPEG_MSG 105

// The About box.
#define IDD_ABOUTBOX 103
#define IDC_LBL_VERSION_INFO 1082
#define IDC_SYSLINK_WEBSITE 1369
// The maker's web page the About box's link opens (a setting of the build).
#ifndef OSTREL_MAKER_WEB_PAGE
#define OSTREL_MAKER_WEB_PAGE L"https://www.zelkor.example/"
#endif

// The capture settings dialogs (templates from program/dialogs).
#define IDD_DLG_MESSAGE 154
#define IDC_STC_MAINCONCEPTMSG 1360
#define IDC_BTN_MSGOK 1361
#define IDC_STC_MESSAGE 1363
#define IDD_DLG_STILL 135
#define IDC_TXT_PATH 1058
#define ID_BTN_BROWSE 1059
#define ID_BTN_OK 1061
#define IDD_DLG_STILL_PIN_PROP 164
#define IDD_DLG_STILL_PIN_PROP_OV4682 136
#define IDD_DIALOG_STILLGarnet 218
#define IDC_CBO_COMPRESSION 1073
#define IDC_CBO_OUTPUT_SIZE 1074
#define IDC_LBL_STILL_CAPTURE 1077
#define IDC_BTN_SPP_OK 1078
#define IDC_BTN_SPP_CANCEL 1079
#define IDC_BTN_SPP_APPLY 1081
#define IDC_LBL_FORMAT 1364
#define IDC_CBO_FORMAT 1365
#define IDD_DLG_VIDEOCAPTUR_PIN_PROP_RhyoliteUSB 210
#define IDC_CBO_VIDEO_FORMAT 2377
#define IDC_CBO_VIDEO_COMPRESSION 2378
#define IDC_CBO_VIDEO_FPS 2390
#define IDD_DLG_AUDIOCAPTUREPROP 1933
#define IDC_CBO_ACP_AUDIOFORMAT 1944
#define IDC_BTN_ACP_OK 1945
#define IDC_BTN_ACP_CANCEL 1946
#define IDC_BTN_ACP_APPLY 1947
#define IDC_SLIDER_MIC_VOLUME 1952
#define IDC_ACP_VOLUME_TEXT 1953
#define IDC_CHECK_MUTE 1982
#define IDC_COMBO_AVG_BIT_RATE 1986

// The notice shown before the IR data window opens on Windows 7.
#define IDD_DLG_OV4682MSG 157
#define IDC_BTN_Nephrite_CANCEL 1370
#define IDC_BTN_NephriteOK 1371
#define IDC_STC_NephriteMSG 1372

// Control identifiers of the main window's and the IR data window's status bars.
#define IDC_MAIN_STATUSBAR 1000
#define IDC_IR_STATUSBAR 1002

// Commands of the main window (WM_COMMAND, low word of wParam).
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define ID_VIDEORECORD_STOPPED 110
#define IDC_REENUMERATE_DEVICE 124
#define ID_RESTORE_PREVIEW 127
#define ID_DISPLAYMJPEGCODECMSG 128
#define ID_RESTART_APPLICATION 130
#define ID_RESTORE_PREVIEW_AFTER_STILL 133
#define ID_APPLYVIDEOPINPROPERTIES 134
#define ID_DISPLAYRESOLUTIONSWITCHMSG 135
#define ID_DISPLAYRESOLUTIONFAILEDMSG 136
#define ID_DISPLAYGRAPHALERTMSG 159
#define ID_STARTLEDTIMER 171
#define ID_STOPLEDTIMER 172
#define ID_AUDIO_DEVICE_FIRST 1009  // audio item j of the Devices menu: 1009 + j
#define ID_AUDIO_DEVICE_LAST 1014
#define ID_VIDEO_DEVICE_FIRST 1015  // video item k of the Devices menu: 1015 + k (k: list index)
#define ID_VIDEO_DEVICE_LAST 1065
#define ID_OPTIONS_BY8PROPPAGE 10150
#define ID_XU_EXTENSIONUNIT 10151
#define ID_OPTIONS_VIDEOCAPTUREFILTER 10155
#define ID_OPTIONS_STILLCAPTUREPIN 10156
#define ID_OPTIONS_FREEZEFRAME 10157
#define ID_OPTIONS_GENERALI2C 10158
#define ID_OPTIONS_IRDATAWINDOW 10159
#define ID_OPTIONS_FITTOWINDOW 10160
#define ID_GRABFRAME 10161
#define ID_SET_VIDEOCAPTUREDIALOG 10162
#define ID_RAWDUMP_ALERTDIALOG 10163
#define ID_OPTIONS_IRWINDOWMINIMIZE 10165
#define ID_OPTIONS_VIDEORENDERER 32772
#define ID_OPTIONS_VIDEOCAPTUREPIN 32774
#define ID_CAPTURE_GETSTILL 32777
#define ID_CAPTURE_SETSTILLPATH 32778
#define ID_RECORDING_START 32815
#define ID_CAPTURE_VIDEOCAPTUREPROPERTIES 32816
#define ID_RECORDING_STOP 32820
#define IDM_DOCUMENT 32903
#define ID_CAPTURE_AUDIOCAPTUREPROPERTIES 32905
// The static items of the menu resource, replaced at run time.
#define ID_HELP_ABOUT_STATIC 32909
#define ID_RECORDING_RECORD_STATIC 32911
#define ID_RECORDING_STOP_STATIC 32912

// The recording dialogs: the settings (171), the overlays' empty template (172), the recording
// preview (183), the raw alert (184) and the stop button's picture (175).
#define IDD_DLG_VIDEOCAPTUREPROP 171
#define IDD_DLG_VIDEORECORD 172
#define IDB_BITMAP_STOP 175
#define IDD_DLG_MFPREVIEW 183
#define IDD_DLG_RAWDUMP 184
#define IDC_EDIT_VCP_BROWSE 1062
#define IDC_BTN_VCP_BROWSE 1213
#define IDC_BTN_RAW_CANCEL 1213
#define IDC_BTN_VCP_OK 1411
#define IDC_CHECK_RAW 1780
#define IDC_STC_VCP 1893
#define IDC_CBO_VCP_FILEFORMAT 1896
#define IDC_BTN_VCP_CANCEL 1901
#define IDC_BTN_VCP_APPLY 1902
#define IDC_STC_RAWDUMPMSG 1906
#define IDC_BTN_RAW_OK 1907
