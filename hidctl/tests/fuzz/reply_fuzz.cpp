// Drives every table-driven export with arbitrary arguments and an arbitrary reply from the
// simulated camera, and checks what the command table promises: the request carries the group,
// the sub-command and only the table's fields; a failed or refused exchange returns 0 and writes
// no out-parameter; a completed one returns the status byte (or 1, or the nonzero test) and
// writes each out-parameter with its own width only. Each out-parameter lives in an allocation
// of exactly its width, so a wider write is a sanitizer report.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/command_def.h"
#include "ostrel/trace.h"
#include "support/fake_transport.h"
#include "support/registry.h"

namespace {

using hidctl::FieldDef;
using hidctl::FieldType;
using hidctl::OutType;
using hidctl_test::FakeTransport;
using hidctl_test::RegistryEntry;

constexpr uint8_t kUntouched = 0xA5;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void DropTrace(const wchar_t*) {}

std::vector<const RegistryEntry*> CallableEntries() {
    std::vector<const RegistryEntry*> entries;
    for (size_t i = 0; i < hidctl_test::kRegistrySize; ++i) {
        if (hidctl_test::kRegistry[i].call != nullptr) entries.push_back(&hidctl_test::kRegistry[i]);
    }
    return entries;
}

size_t FieldWidth(FieldType type) {
    switch (type) {
    case FieldType::U16:
    case FieldType::U16Le: return 2;
    case FieldType::U32: return 4;
    default: return 1;
    }
}

size_t OutWidth(OutType type) {
    switch (type) {
    case OutType::U8: return 1;
    case OutType::U16: return 2;
    default: return 4;
    }
}

bool Applies(const FieldDef& f, const uint8_t* report) {
    if (f.condIndex == 0) return true;
    for (uint8_t i = 0; i < f.condCount; ++i) {
        if (report[f.condIndex] == f.condValues[i]) return true;
    }
    return false;
}

// The value of one reply field as the table describes its bytes.
uint32_t Decode(const FieldDef& f, const uint8_t* r) {
    const uint8_t* p = r + f.offset;
    switch (f.type) {
    case FieldType::U16: return static_cast<uint32_t>(p[0]) << 8 | p[1];
    case FieldType::U16Le: return static_cast<uint32_t>(p[1]) << 8 | p[0];
    case FieldType::U32: return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    default: return p[0];
    }
}

// Out-parameters, each in a heap block of exactly its width, prefilled with kUntouched.
struct Outs {
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    std::vector<size_t> widths;
    void* pointers[6] = {};

    explicit Outs(const hidctl::CommandDef& def) {
        for (uint8_t i = 0; i < def.outCount && i < 6; ++i) {
            const size_t width = OutWidth(def.out[i].outType);
            blocks.emplace_back(new uint8_t[width]);
            std::memset(blocks.back().get(), kUntouched, width);
            widths.push_back(width);
            pointers[i] = blocks.back().get();
        }
    }
    bool Untouched(size_t i) const {
        for (size_t b = 0; b < widths[i]; ++b) {
            if (blocks[i][b] != kUntouched) return false;
        }
        return true;
    }
    uint32_t Value(size_t i) const {
        uint32_t v = 0;
        std::memcpy(&v, blocks[i].get(), widths[i]);  // little-endian, as every build here
        return v;
    }
};

uint32_t Truncate(uint32_t v, size_t width) { return width >= 4 ? v : v & ((1u << (8 * width)) - 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<const RegistryEntry*> entries = CallableEntries();
    static const bool quiet = (ostrel::SetTraceSink(&DropTrace), true);
    (void)quiet;

    FuzzedDataProvider input(data, size);
    const RegistryEntry& entry = *entries[input.ConsumeIntegralInRange<size_t>(0, entries.size() - 1)];
    const hidctl::CommandDef& def = *entry.def;
    Check(def.outCount <= 6 && entry.outCount == def.outCount);

    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
    const auto answer = static_cast<FakeTransport::Answer>(input.ConsumeIntegralInRange<int>(0, 4));
    fake.writeFails = input.ConsumeBool();
    fake.writeError = input.ConsumeBool() ? 5u : 0u;
    uint32_t in[8] = {};
    for (int i = 0; i < entry.inCount && i < 8; ++i) in[i] = input.ConsumeIntegral<uint32_t>();
    FakeTransport::Step step;
    step.answer = answer;
    const std::vector<uint8_t> reply = input.ConsumeBytes<uint8_t>(sizeof(step.reply.bytes));
    if (!reply.empty()) std::memcpy(step.reply.bytes, reply.data(), reply.size());
    fake.script.push_back(step);
    fake.defaultStep.answer = FakeTransport::Answer::TimeOut;

    Outs outs(def);
    const int result = entry.call(in, outs.pointers);

    // Packet building: group, sub-command and nothing outside the table's fields.
    if (!fake.writes.empty()) {
        const uint8_t* request = fake.writes.front().bytes;
        bool covered[sizeof(PacketBuffer)] = {};
        covered[kPacketGroupIndex] = covered[kPacketSubCommandIndex] = true;
        for (uint8_t i = 0; i < def.inCount; ++i) {
            const FieldDef& f = def.in[i];
            Check(f.offset + FieldWidth(f.type) <= sizeof(PacketBuffer));
            for (size_t b = 0; b < FieldWidth(f.type); ++b) covered[f.offset + b] = true;
        }
        Check(request[kPacketReportIdIndex] == 0);
        Check(request[kPacketGroupIndex] == def.group);
        bool subFromField = false;
        for (uint8_t i = 0; i < def.inCount; ++i) {
            subFromField |= def.in[i].offset <= kPacketSubCommandIndex &&
                            def.in[i].offset + FieldWidth(def.in[i].type) > kPacketSubCommandIndex;
        }
        Check(subFromField || request[kPacketSubCommandIndex] == def.sub);
        for (size_t b = 0; b < sizeof(PacketBuffer); ++b) Check(covered[b] || request[b] == 0);
    }

    // Reply decoding and the status-byte rules.
    const bool written = !fake.writes.empty();
    const bool replied = written && fake.reads > 0 && answer == FakeTransport::Answer::Reply;
    const uint8_t* r = step.reply.bytes;
    bool counted = replied && (def.needIndex == 0 || r[def.needIndex] == def.needValue);
    if (def.exchange == hidctl::Exchange::WriteOnly) counted = false;
    if (!counted) {
        for (size_t i = 0; i < outs.widths.size(); ++i) Check(outs.Untouched(i));
        if (def.exchange == hidctl::Exchange::WriteOnly) {
            Check(result == (written ? 1 : 0));
        } else {
            Check(result == 0);
        }
        return 0;
    }
    switch (def.result) {
    case hidctl::ResultKind::One: Check(result == 1); break;
    case hidctl::ResultKind::NonZero: Check(result == (r[def.resultIndex] != 0 ? 1 : 0)); break;
    case hidctl::ResultKind::Status: Check(result == r[def.resultIndex]); break;
    }
    for (uint8_t i = 0; i < def.outCount; ++i) {
        const FieldDef& f = def.out[i];
        Check(f.offset + FieldWidth(f.type) <= sizeof(PacketBuffer));
        if (Applies(f, r)) {
            Check(outs.Value(i) == Truncate(Decode(f, r), outs.widths[i]));
        } else {
            Check(outs.Untouched(i));
        }
    }
    return 0;
}
