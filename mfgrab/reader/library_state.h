// Library-wide values shared by the exports and the pipeline object (one set per loaded library).
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"

namespace SourceReaderTechnique {

extern wchar_t g_tzDevicePath[kMaxDevicePath];  // device path of the last preview start
extern wchar_t g_tzStillFolder[kMaxDevicePath];  // still folder given to the still trigger
extern BayerPropPageValue g_BayerValues;         // tenth field: the library's nine floats, or null
extern UINT32 m_sourceReaderWaitTime;            // ms the H.264 thread waits for a frame

// Frees the library's block of nine Bayer floats and clears the pointer to it.
void ReleaseBayerMatrix();

}  // namespace SourceReaderTechnique
