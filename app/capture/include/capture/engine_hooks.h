// Where the engine hands on what the recording module consumes. The recording module installs
// its receivers here:
// - the Bayer pages' applied values: DShowManager::RegisterBayerPropPageNotify makes the receiver
//   the one the engine calls (camera type 3 or 8, the values) after each Apply and re-apply;
// - the H.264 packets avgrabds hands over on its streaming thread (the AVI writer);
// - the format text after the capture pin's page changed the format (the recording file type).
#pragma once

#include "ostrel/shared_types.h"

typedef void (*BayerNotifyCallback)(int camera, BayerPropPageValue values);

namespace capture {
void SetBayerNotifyReceiver(BayerNotifyCallback receiver);
// The writer of avgrabds' compressed samples; null drops them.
void SetH264PacketWriter(FFMPEGGrabberCallBack writer);
// What the engine registers with avgrabds: forwards each sample to the installed writer.
void ForwardH264Packet(const char* data, int length);
// The receiver of the new format text ("MJPG", "YUY2", ...); null drops it.
using FormatTextReceiver = void (*)(const wchar_t* formatText);
void SetFormatTextReceiver(FormatTextReceiver receiver);
void ForwardFormatText(const wchar_t* formatText);
}  // namespace capture

// The callbacks the two Bayer filter libraries' pages call at the end of Apply (UI thread).
void NotifyBayer8BitPropPageCB(int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable,
                               int32_t colorCorrectionEnable, int32_t pixelOrder, int32_t interpolationMethod,
                               int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel, float* matrix);
void NotifyBayer10BitPropPageCB(int32_t colorCorrectionEnable, int32_t gammaEnable, int32_t contrastEnable,
                                int32_t blackLevelEnable, int32_t pixelOrder, int32_t interpolationMethod,
                                int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel, float* matrix);
