// The virtual camera's capture-pin page (vcam.rc's dialog).
#pragma once

#define IDD_VCAM_FORMAT_PAGE 100
#define IDC_VCAM_FORMATS 1001
#define IDS_VCAM_FORMAT_PAGE_TITLE 100
