// How one command export is described: the request it fills, the exchange that carries it and
// what it reads back. The definitions are generated from the command tables (hidctl/commands).
#pragma once

#include <cstdint>

namespace hidctl {

enum class Exchange : uint8_t {
    Locked,     // under the link lock, overlapped write and read
    Inline,     // blocking write, waited read, no lock
    WriteOnly,  // blocking write, no reply
    Frame,      // the frame-storage camera's event handshake around a locked exchange
    None,       // a hand-written link export without a command of its own
};

enum class FieldType : uint8_t { U8, U16, U16Le, U32, GpioOut, GpioIn, Const };
enum class OutType : uint8_t { U8, U16, U32, I32 };
enum class ResultKind : uint8_t { Status, One, NonZero };
enum class ValueCheck : uint8_t { None, QFactor, StereoExposure };
enum class PassText : uint8_t { None, Colon, DoubleColon, Bare };

// One value in a request (from an argument) or in a reply (to an out-parameter).
struct FieldDef {
    FieldType type;
    uint8_t offset;      // first report byte
    OutType outType;     // reply fields: the width of the out-parameter
    uint8_t condIndex;   // nonzero: the field is used only when this report byte is one of condValues
    uint8_t condCount;
    uint8_t condValues[3];
    uint32_t extra;      // Const: the byte; otherwise a mask ORed into the argument
};

// Points at which a command calls its trace hook (the few commands with texts of their own).
enum class HookPoint : uint8_t {
    Entry,
    HandshakeWait,    // frame-storage commands: before the wait for the preview request to end
    HandshakeWaited,  // ... after it ended in time
    RequestCleared,
    NotOpen,
    BeforeWrite,
    WriteFailed,
    Written,         // inline and write-only exchanges: after a successful write
    ReadCompleted,   // inline exchange: the reply read completed (with or without bytes)
    NoReply,         // inline exchange: the wait ended without a reply
    AfterExchange,   // whatever the exchange gave
    ReplyRead,       // the exchange succeeded and the reply was read
    Exit,
};

struct CommandDef;
using CommandHook = void (*)(const CommandDef& def, HookPoint point, const uint32_t* in);

struct CommandDef {
    const wchar_t* name;
    uint8_t group;
    uint8_t sub;
    Exchange exchange;
    ResultKind result;
    uint8_t resultIndex;    // Status: the reply byte returned; NonZero: the reply byte tested
    bool u8Result;          // the export returns an unsigned char
    uint8_t needIndex;      // nonzero: the reply counts only when this byte equals needValue
    uint8_t needValue;
    ValueCheck check;
    PassText passText;      // success text of the inline and write-only exchanges
    bool failText;          // "Write File Failed" when the write fails with no system code
    uint8_t cancelTraceLevel;
    uint8_t inCount;
    const FieldDef* in;
    uint8_t outCount;
    const FieldDef* out;
    CommandHook hook;
};

}  // namespace hidctl
