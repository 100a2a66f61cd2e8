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
