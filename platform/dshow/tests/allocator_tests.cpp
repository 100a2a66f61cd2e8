// The IMemAllocator / IMediaSample contract of our allocator, call by call.
#include <gtest/gtest.h>

#include <vfwmsgs.h>

#include <thread>

#include "ostrel_dshow/allocator.h"
#include "ostrel_dshow/com_ptr.h"
#include "ostrel_testing/com_contract.h"

using namespace ostrel::dshow;
using ostrel::testing::OffersInterfaces;
using ostrel::testing::RefCount;
using ostrel::testing::RefCountKept;

namespace {
ComPtr<IMemAllocator> NewAllocator(LONG buffers, LONG size, LONG align = 1) {
    ComPtr<IMemAllocator> a;
    EXPECT_EQ(CMemAllocator::Create(a.Put()), S_OK);
    ALLOCATOR_PROPERTIES req = {buffers, size, align, 0}, actual = {};
    EXPECT_EQ(a->SetProperties(&req, &actual), S_OK);
    return a;
}
}  // namespace

TEST(Allocator, PropertyRulesByCase) {
    struct Case { LONG buffers, size, align; HRESULT expected; };
    const Case cases[] = {
        {1, 100, 1, S_OK}, {2, 100, 16, S_OK}, {1, 100, 0, VFW_E_BADALIGN}, {1, 100, 3, VFW_E_BADALIGN},
        {-1, 100, 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ComPtr<IMemAllocator> a;
        ASSERT_EQ(CMemAllocator::Create(a.Put()), S_OK);
        ALLOCATOR_PROPERTIES req = {c.buffers, c.size, c.align, 0}, actual = {};
        EXPECT_EQ(a->SetProperties(&req, &actual), c.expected) << c.buffers << " " << c.size << " " << c.align;
        if (c.expected == S_OK) {
            EXPECT_GE(actual.cbBuffer, c.size);
        }
    }
}

TEST(Allocator, BuffersOnlyWhileCommittedAndPropertiesOnlyWhileNot) {
    ComPtr<IMemAllocator> a = NewAllocator(1, 64);
    ComPtr<IMediaSample> s;
    EXPECT_EQ(a->GetBuffer(s.Put(), nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
    ASSERT_EQ(a->Commit(), S_OK);
    ALLOCATOR_PROPERTIES req = {1, 64, 1, 0}, actual = {};
    EXPECT_EQ(a->SetProperties(&req, &actual), VFW_E_ALREADY_COMMITTED);
    ASSERT_EQ(a->GetBuffer(s.Put(), nullptr, nullptr, 0), S_OK);
    ComPtr<IMediaSample> second;
    EXPECT_EQ(a->GetBuffer(second.Put(), nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
    EXPECT_EQ(a->Decommit(), S_OK);
    EXPECT_EQ(a->SetProperties(&req, &actual), VFW_E_BUFFERS_OUTSTANDING);
    s.Reset();
    EXPECT_EQ(a->SetProperties(&req, &actual), S_OK);
}

TEST(Allocator, DecommitWakesABlockedGetBuffer) {
    ComPtr<IMemAllocator> a = NewAllocator(1, 16);
    ASSERT_EQ(a->Commit(), S_OK);
    ComPtr<IMediaSample> held;
    ASSERT_EQ(a->GetBuffer(held.Put(), nullptr, nullptr, 0), S_OK);
    HRESULT waited = S_OK;
    std::thread t([&] {
        ComPtr<IMediaSample> s;
        waited = a->GetBuffer(s.Put(), nullptr, nullptr, 0);
    });
    Sleep(50);
    a->Decommit();
    t.join();
    EXPECT_EQ(waited, VFW_E_NOT_COMMITTED);
}

TEST(Allocator, SampleContract) {
    ComPtr<IMemAllocator> a = NewAllocator(1, 32, 16);
    ASSERT_EQ(a->Commit(), S_OK);
    ComPtr<IMediaSample> s;
    ASSERT_EQ(a->GetBuffer(s.Put(), nullptr, nullptr, 0), S_OK);
    EXPECT_TRUE(OffersInterfaces(a.Get(), {IID_IUnknown, IID_IMemAllocator}, {IID_IMediaSample, IID_IMemAllocatorCallbackTemp}));
    EXPECT_TRUE(OffersInterfaces(s.Get(), {IID_IUnknown, IID_IMediaSample}, {IID_IMediaSample2, IID_IMemAllocator}));
    BYTE* p = nullptr;
    ASSERT_EQ(s->GetPointer(&p), S_OK);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(s->GetSize(), 32);
    EXPECT_EQ(s->SetActualDataLength(33), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(s->SetActualDataLength(10), S_OK);
    EXPECT_EQ(s->GetActualDataLength(), 10);
    REFERENCE_TIME t0 = 0, t1 = 0;
    EXPECT_EQ(s->GetTime(&t0, &t1), VFW_E_SAMPLE_TIME_NOT_SET);
    REFERENCE_TIME start = 100, stop = 200;
    s->SetTime(&start, nullptr);
    EXPECT_EQ(s->GetTime(&t0, &t1), VFW_S_NO_STOP_TIME);
    EXPECT_EQ(t1, 101);
    s->SetTime(&start, &stop);
    EXPECT_EQ(s->GetTime(&t0, &t1), S_OK);
    EXPECT_EQ(t1, 200);
    EXPECT_EQ(s->IsSyncPoint(), S_FALSE);
    s->SetSyncPoint(TRUE);
    EXPECT_EQ(s->IsSyncPoint(), S_OK);
    AM_MEDIA_TYPE* mt = reinterpret_cast<AM_MEDIA_TYPE*>(1);
    EXPECT_EQ(s->GetMediaType(&mt), S_FALSE);
    EXPECT_EQ(mt, nullptr);
    // Returned and handed out again: a fresh sample.
    s.Reset();
    ASSERT_EQ(a->GetBuffer(s.Put(), nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(s->IsSyncPoint(), S_FALSE);
    EXPECT_EQ(s->GetTime(&t0, &t1), VFW_E_SAMPLE_TIME_NOT_SET);
}

TEST(Allocator, OutstandingSampleKeepsTheAllocatorAlive) {
    ComPtr<IMediaSample> s;
    {
        ComPtr<IMemAllocator> a = NewAllocator(2, 8);
        ASSERT_EQ(a->Commit(), S_OK);
        {
            // Each outstanding sample holds one reference of its allocator, until it comes back.
            RefCountKept kept(a.Get());
            ComPtr<IMediaSample> other;
            ASSERT_EQ(a->GetBuffer(other.Put(), nullptr, nullptr, 0), S_OK);
            EXPECT_EQ(RefCount(a.Get()), 2u);
            EXPECT_EQ(RefCount(other.Get()), 1u);
        }
        ASSERT_EQ(a->GetBuffer(s.Put(), nullptr, nullptr, 0), S_OK);
        a->Decommit();
    }
    BYTE* p = nullptr;
    EXPECT_EQ(s->GetPointer(&p), S_OK);
    p[0] = 1;  // still valid memory (ASan-free run under Wine would crash otherwise)
    s.Reset();
}
