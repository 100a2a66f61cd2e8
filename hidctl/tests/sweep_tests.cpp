// Every table-driven export against the simulated camera: the request bytes for several value
// sets, the result and out-parameters for several replies (as the generator's own reading of
// the table expects them), and that a failed exchange writes nothing and sets its error code.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ostrel/last_error.h"
#include "support/fake_transport.h"
#include "support/registry.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::kRegistry;
using hidctl_test::kRegistrySize;
using hidctl_test::ParseSparseReport;
using hidctl_test::RegistryEntry;
using hidctl_test::SweepCase;

#include "sweep_gen.inc"

// Out-parameters of any width, prefilled with the sentinel the expectations use.
struct Outs {
    // Each slot is 32 bits wide whatever the out-parameter's type, so a narrow write leaves the
    // slot's other bytes at 0xA5.
    uint32_t storage[6];
    void* pointers[6];
    Outs() {
        std::memset(storage, 0xA5, sizeof(storage));
        for (int i = 0; i < 6; ++i) pointers[i] = &storage[i];
    }
    // The value the export wrote, read back with the width of its out-parameter.
    uint32_t Value(int i, hidctl::OutType type) const {
        // The width matters because of the prefill: a U8 export that writes 0x2A leaves 0xA5A5A52A
        // in the slot on a little-endian machine, and only the one-byte read gives 0x2A back. A
        // slot nobody wrote reads as 0xA5, 0xA5A5 or 0xA5A5A5A5.
        switch (type) {
        case hidctl::OutType::U8: return *reinterpret_cast<const uint8_t*>(&storage[i]);
        // Copied rather than cast, since reading a uint32_t through a uint16_t pointer breaks the
        // aliasing rule; the byte read above is exempt from it.
        case hidctl::OutType::U16: { uint16_t v; std::memcpy(&v, &storage[i], 2); return v; }
        default: return storage[i];
        }
    }
    // Looks at all six slots, not just those the export has, so a write through a pointer beyond
    // its own count shows too. A written byte that happens to be 0xA5 goes unnoticed.
    bool Untouched() const {
        for (uint32_t v : storage) {
            if (v != 0xA5A5A5A5u) return false;
        }
        return true;
    }
};

// Null means the name is not registered; both sweeps assert on that before they use the entry.
const RegistryEntry* Find(const char* name) {
    for (size_t i = 0; i < kRegistrySize; ++i) {
        if (std::strcmp(kRegistry[i].name, name) == 0) return &kRegistry[i];
    }
    return nullptr;
}

std::string Hex(const PacketBuffer& r) {
    std::string s;
    // Two digits, a space and the terminator fill the four bytes exactly.
    char b[4];
    for (uint8_t v : r.bytes) {
        std::snprintf(b, sizeof(b), "%02X ", v);
        s += b;
    }
    return s;
}

class Sweep : public ::testing::Test {
protected:
    hidctl_test::BoundFake bound;
    // Refers into bound, so it has to be declared after it: members are initialised in declaration
    // order.
    FakeTransport& fake = bound.fake;
};

TEST_F(Sweep, EveryTableExportSendsAndReadsWhatTheTableSays) {
    const size_t cases = sizeof(kSweepCases) / sizeof(kSweepCases[0]);
    // A floor under the generated table, so that a nearly empty include cannot pass by looping
    // over almost nothing.
    ASSERT_GT(cases, 290u);
    for (const SweepCase& c : kSweepCases) {
        const RegistryEntry* entry = Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        ASSERT_NE(entry->call, nullptr) << c.name;
        const hidctl::CommandDef& def = *entry->def;

        // Requests for each value set; a refused set sends nothing and returns 0.
        for (int v = 0; v < 5; ++v) {
            // Cleared for each value set, so the count below covers this one call.
            // overlappedWrites is not cleared, which is why only its last element is looked at.
            fake.writes.clear();
            fake.defaultStep.reply = ParseSparseReport(kSweepReplies[0]);
            Outs outs;
            const int result = entry->call(kSweepValues[v], outs.pointers);
            if (c.requests[v] == nullptr) {
                EXPECT_EQ(result, 0) << c.name << " value set " << v;
                EXPECT_TRUE(fake.writes.empty()) << c.name << " value set " << v;
                continue;
            }
            ASSERT_EQ(fake.writes.size(), 1u) << c.name << " value set " << v;
            const PacketBuffer expected = ParseSparseReport(c.requests[v]);
            // Compared as text so that a mismatch prints both packets byte by byte.
            EXPECT_EQ(Hex(fake.writes[0]), Hex(expected)) << c.name << " value set " << v;
            // Locked and Frame exchanges must write overlapped, the other kinds must not.
            EXPECT_EQ(fake.overlappedWrites.back(), def.exchange == hidctl::Exchange::Locked || def.exchange == hidctl::Exchange::Frame) << c.name;
        }

        // Results and out-parameters for each reply.
        for (int r = 0; r < 4; ++r) {
            fake.defaultStep.reply = ParseSparseReport(kSweepReplies[r]);
            Outs outs;
            // A refused value set would return 0 without an exchange, and the reply would never be
            // looked at, so the first accepted set is used for every reply.
            const int result = entry->call(kSweepValues[c.firstSentValueSet], outs.pointers);
            EXPECT_EQ(result, c.replies[r].result) << c.name << " reply " << r;
            for (int i = 0; i < entry->outCount; ++i) {
                EXPECT_EQ(outs.Value(i, def.out[i].outType), c.replies[r].outs[i]) << c.name << " reply " << r << " out " << i;
            }
        }
    }
}

TEST_F(Sweep, FailedExchangesWriteNoOutputAndSetTheirErrorCode) {
    enum class Failure { NoCamera, WriteFails, WriteFailsWithCode, TimeOut, EmptyReply, ReadFails, NoLock };
    const Failure failures[] = {Failure::NoCamera, Failure::WriteFails, Failure::WriteFailsWithCode, Failure::TimeOut,
                                Failure::EmptyReply, Failure::ReadFails, Failure::NoLock};
    for (const SweepCase& c : kSweepCases) {
        const RegistryEntry* entry = Find(c.name);
        ASSERT_NE(entry, nullptr);
        const hidctl::CommandDef& def = *entry->def;
        const bool locked = def.exchange == hidctl::Exchange::Locked || def.exchange == hidctl::Exchange::Frame;
        const bool writeOnly = def.exchange == hidctl::Exchange::WriteOnly;
        for (Failure f : failures) {
            // Every switch of the fake is assigned anew for each failure, so nothing set for the
            // previous one carries over.
            fake.open = f != Failure::NoCamera;
            fake.writeFails = f == Failure::WriteFails || f == Failure::WriteFailsWithCode;
            fake.writeError = f == Failure::WriteFailsWithCode ? 31u : 0u;
            fake.script.clear();
            fake.defaultStep = FakeTransport::Step{};
            // A reply is loaded for the failing cases as well, so an export that read it
            // regardless could be caught by its out-parameters.
            fake.defaultStep.reply = ParseSparseReport(kSweepReplies[2]);
            if (f == Failure::TimeOut) fake.defaultStep.answer = FakeTransport::Answer::TimeOut;
            if (f == Failure::EmptyReply) fake.defaultStep.answer = FakeTransport::Answer::Empty;
            if (f == Failure::ReadFails) fake.defaultStep.answer = FakeTransport::Answer::ReadFails;
            if (f == Failure::NoLock) hidctl::DeleteHidLock();
            // Cleared so that an expected code of 0 proves the call set none, rather than finding
            // an old one.
            ostrel::SetLastErrorCode(0);

            Outs outs;
            const int result = entry->call(kSweepValues[c.firstSentValueSet], outs.pointers);
            const std::string what = std::string(c.name) + " failure " + std::to_string(static_cast<int>(f));

            // Stays 0 for a time-out, an empty reply, a failed read and a missing lock: those fail
            // without an error code.
            uint32_t expectedError = 0;
            bool fails = true;
            switch (f) {
            case Failure::NoCamera: expectedError = 0x20000010u; break;
            case Failure::WriteFails: expectedError = 0x20000005u; break;
            // The fake reports system code 31 here. A locked or frame exchange replaces it with
            // 0x20000005, while the other kinds let the 31 stand.
            case Failure::WriteFailsWithCode: expectedError = locked ? 0x20000005u : 31u; break;
            // Only exchanges that take the lock can fail for want of it.
            case Failure::NoLock: fails = locked; break;
            default: fails = !writeOnly; break;  // a write-only command never waits for a reply
            }
            // Combinations that need not fail, such as a write-only command under a time-out, are
            // run but not judged.
            if (fails) {
                EXPECT_EQ(result, 0) << what;
                EXPECT_TRUE(outs.Untouched()) << what;
                EXPECT_EQ(ostrel::GetLastErrorCode(), expectedError) << what;
            }
            // The next table entry needs the lock again. The checks above are EXPECTs, which do
            // not leave the function, so this line is reached even after a mismatch.
            if (f == Failure::NoLock) hidctl::CreateHidLock();
        }
        fake.open = true;
        fake.writeFails = false;
    }
}

TEST(Registry, NamesAreUniqueAndEveryTableExportHasACaller) {
    std::set<std::string> names;
    std::set<int (*)(const uint32_t*, void* const*)> callers;  // every name has a caller of its own
    for (size_t i = 0; i < kRegistrySize; ++i) {
        EXPECT_TRUE(names.insert(kRegistry[i].name).second) << kRegistry[i].name;
        // Entries without a caller are exports outside the table; they still take part in the name
        // check.
        if (kRegistry[i].call != nullptr) callers.insert(kRegistry[i].call);
    }
    // The set drops repeated pointers, so two names sharing one caller would make it one short of
    // the number of sweep cases.
    EXPECT_EQ(callers.size(), sizeof(kSweepCases) / sizeof(kSweepCases[0]));
}

}  // namespace
