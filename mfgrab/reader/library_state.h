// Library-wide values shared by the exports and the pipeline object (one set per loaded library).
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"
#include "reader_rules.h"

namespace SourceReaderTechnique {

extern wchar_t g_tzDevicePath[kMaxDevicePath];  // device path of the last preview start
extern wchar_t g_tzStillFolder[kMaxDevicePath];  // still folder given to the still trigger
// The Bayer settings kept for the recording set-up; its matrix is the library's nine floats, or
// null. Every creation of a pipeline object releases the matrix.
extern mfgrab::BayerValueStore g_BayerValues;
extern UINT32 m_sourceReaderWaitTime;            // ms the H.264 thread waits for a frame

}  // namespace SourceReaderTechnique
