// The receivers the recording module installs (engine_hooks.h).
#include "capture/engine_hooks.h"

#include <atomic>

namespace capture {

namespace {
std::atomic<FFMPEGGrabberCallBack> g_h264Writer{nullptr};
FormatTextReceiver g_formatTextReceiver = nullptr;  // UI thread only
}  // namespace

void SetH264PacketWriter(FFMPEGGrabberCallBack writer) { g_h264Writer = writer; }

// Runs on avgrabds' streaming thread.
void ForwardH264Packet(const char* data, int length) {
    if (FFMPEGGrabberCallBack writer = g_h264Writer.load()) writer(data, length);
}

void SetFormatTextReceiver(FormatTextReceiver receiver) { g_formatTextReceiver = receiver; }

void ForwardFormatText(const wchar_t* formatText) {
    if (g_formatTextReceiver) g_formatTextReceiver(formatText);
}

}  // namespace capture
