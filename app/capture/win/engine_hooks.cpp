// The receivers the recording module installs (engine_hooks.h).
#include "capture/engine_hooks.h"

#include <atomic>

namespace capture {

namespace {
std::atomic<FFMPEGGrabberCallBack> g_h264Writer{nullptr};
}  // namespace

void SetH264PacketWriter(FFMPEGGrabberCallBack writer) { g_h264Writer = writer; }

// Runs on avgrabds' streaming thread.
void ForwardH264Packet(const char* data, int length) {
    if (FFMPEGGrabberCallBack writer = g_h264Writer.load()) writer(data, length);
}

}  // namespace capture
