// The guard pages themselves: one byte past a buffer (or before it, on the start side) faults
// under Wine, every byte inside is usable, and the allocator and Media Foundation buffer the
// filter tests use hand out such buffers at their full size.
#include <gtest/gtest.h>

#include <mfapi.h>

#include <cstring>

#include "ostrel/com_ptr.h"
#include "ostrel_testing/dshow_doubles.h"
#include "ostrel_testing/guarded_buffer.h"
#include "ostrel_testing/guarded_mf_buffer.h"

using namespace ostrel::testing;
using ostrel::ComPtr;

namespace {

// Volatile keeps the compiler from dropping an access whose result nobody uses; the access itself
// is what the probes test.
void Write(uint8_t* p) { *static_cast<volatile uint8_t*>(p) = 0x5A; }
uint8_t Read(const uint8_t* p) { return *static_cast<const volatile uint8_t*>(p); }

TEST(GuardedBuffer, OneByteOutsideFaultsOnTheGuardedSideOnly) {
    struct Case { GuardSide side; size_t size; };
    // With 4096-byte pages these cover a single byte, an exactly filled page, one byte into a
    // second page, and a large size that ends in mid-page.
    const Case cases[] = {{GuardSide::End, 1}, {GuardSide::End, 4096}, {GuardSide::End, 2592001},
                          {GuardSide::Start, 1}, {GuardSide::Start, 4097}};
    for (const Case& c : cases) {
        GuardedBuffer buffer(c.size, c.side);
        ASSERT_EQ(buffer.Size(), c.size);
        uint8_t* const outside = c.side == GuardSide::End ? buffer.Data() + c.size : buffer.Data() - 1;
        const void* address = nullptr;
        EXPECT_FALSE(AccessFaults([&] { std::memset(buffer.Data(), 0xEE, c.size); }));
        // The probe filled the buffer on another thread; finding the value in the first and last
        // byte shows that the memory is usable right up to both edges.
        EXPECT_EQ(Read(buffer.Data()), 0xEE);
        EXPECT_EQ(Read(buffer.Data() + c.size - 1), 0xEE);
        EXPECT_TRUE(AccessFaults([&] { Write(outside); }, &address)) << c.size;
        // The address must be exactly the byte outside, which rules out a fault from some other
        // access in the probe.
        EXPECT_EQ(address, outside);
        EXPECT_TRUE(AccessFaults([&] { (void)Read(outside); }, &address)) << c.size;
        EXPECT_EQ(address, outside);
    }
}

TEST(GuardedBuffer, TheProcessSideComesFromTheEnvironment) {
    // Works out the expected side separately from ProcessGuardSide, so the test holds whichever
    // side the process was started with.
    const char* value = std::getenv("OSTREL_GUARD_SIDE");
    const bool start = value != nullptr && std::strcmp(value, "start") == 0;
    EXPECT_EQ(ProcessGuardSide(), start ? GuardSide::Start : GuardSide::End);
    GuardedBuffer buffer(10);
    EXPECT_EQ(buffer.Side(), ProcessGuardSide());
    EXPECT_TRUE(AccessFaults([&] { Write(start ? buffer.Data() - 1 : buffer.Data() + 10); }));
}

TEST(GuardedBuffer, MovesKeepTheOnePageRegion) {
    GuardedBuffer first(100, GuardSide::End);
    uint8_t* data = first.Data();
    // The region changes owner without being copied: the data address stays the same, and the
    // emptied first buffer has nothing to free.
    GuardedBuffer second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(second.Data(), data);
    EXPECT_TRUE(AccessFaults([&] { Write(second.Data() + 100); }));
}

TEST(GuardedAllocator, SamplesEndAtTheGuardPage) {
    // Names both sides explicitly, so one run covers both whatever the environment says.
    for (GuardSide side : {GuardSide::End, GuardSide::Start}) {
        ComPtr<IMemAllocator> allocator;
        ASSERT_EQ(CreateGuardedAllocator(allocator.Put(), side), S_OK);
        // Two buffers of 1000 bytes, alignment 1, no prefix. A larger alignment could leave
        // unguarded bytes between the end of the data and the guard page, and the probe at data +
        // 1000 would then not fault.
        ALLOCATOR_PROPERTIES request = {2, 1000, 1, 0}, actual = {};
        ASSERT_EQ(allocator->SetProperties(&request, &actual), S_OK);
        ASSERT_EQ(allocator->Commit(), S_OK);
        ComPtr<IMediaSample> sample;
        ASSERT_EQ(allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0), S_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(sample->GetPointer(&data), S_OK);
        ASSERT_EQ(sample->GetSize(), 1000);
        EXPECT_FALSE(AccessFaults([&] { std::memset(data, 1, 1000); }));
        EXPECT_TRUE(AccessFaults([&] { Write(side == GuardSide::End ? data + 1000 : data - 1); }));
        // Gives the sample back first, so the test holds no buffer when the allocator is
        // decommitted.
        sample.Reset();
        EXPECT_EQ(allocator->Decommit(), S_OK);
    }
}

TEST(GuardedMfBuffer, LockHandsOutTheGuardedBytes) {
    ASSERT_EQ(MFStartup(MF_VERSION, MFSTARTUP_NOSOCKET), S_OK);
    {
        // The inner block releases the buffer and the sample before MFShutdown runs.
        ComPtr<IMFMediaBuffer> buffer = GuardedMfBuffer(300, GuardSide::End);
        ASSERT_TRUE(buffer);
        BYTE* data = nullptr;
        // Starting current at 7 shows that Lock really wrote the 0 expected below.
        DWORD max = 0, current = 7;
        ASSERT_EQ(buffer->Lock(&data, &max, &current), S_OK);
        EXPECT_EQ(max, 300u);
        EXPECT_EQ(current, 0u);
        EXPECT_TRUE(AccessFaults([&] { Write(data + 300); }));
        EXPECT_EQ(buffer->Unlock(), S_OK);
        EXPECT_EQ(buffer->SetCurrentLength(301), E_INVALIDARG);
        EXPECT_EQ(buffer->SetCurrentLength(300), S_OK);
        ComPtr<IMFSample> sample;
        ASSERT_EQ(MFCreateSample(sample.Put()), S_OK);
        EXPECT_EQ(sample->AddBuffer(buffer.Get()), S_OK);
        DWORD total = 0;
        // The total adds up the current lengths of the sample's buffers, so 300 shows that the
        // accepted length was stored and the refused 301 was not.
        EXPECT_EQ(sample->GetTotalLength(&total), S_OK);
        EXPECT_EQ(total, 300u);
    }
    MFShutdown();
}

}  // namespace
