// The link's reports, its lock and the four exchanges every command uses. Portable: the device
// is reached only through the Transport (transport.h).
#pragma once

#include <cstdint>

#include "core/command_def.h"
#include "ostrel/shared_types.h"

namespace hidctl {

// The one request and reply pair of every command, and the frame-storage camera's preview pair.
extern PacketBuffer g_InputPacketBuffer;
extern PacketBuffer g_OutputPacketBuffer;
extern PacketBuffer g_PreviewInputPacketBuffer;
extern PacketBuffer g_PreviewOutputPacketBuffer;

// The link lock exists from a binding to its release; it is recursive because the frame-storage
// camera's still grab holds it around a locked exchange.
void CreateHidLock();
void DeleteHidLock();
bool HidLockExists();
void EnterHidLock();
void LeaveHidLock();

// Locked exchange: g_InputPacketBuffer out, g_OutputPacketBuffer back. 1 when a nonempty reply
// was read, else 0 (no lock: 0 without an error code).
int DataReadWrite();
// The preview exchange: as DataReadWrite on the preview pair, without taking the lock (its
// caller holds it).
int previewDataReadWrite();
// Inline exchange: blocking write, waited read, no lock. The CommandDef gives the texts.
int DirectReadWrite(const CommandDef& def, const uint32_t* in = nullptr);
// Write-only exchange: blocking write, no reply; 1 when written.
int DirectWrite(const CommandDef& def, const uint32_t* in = nullptr);

// Text written straight to the debugger output.
void DebugText(const wchar_t* text);

}  // namespace hidctl
