// Helpers of the Bayer library tests: the libraries loaded and registered once, their ordinal
// exports, filters and pages by CLSID, and one-filter graph runs.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "bayer_filters/bayer_filters.h"
#include "ostrel_dshow/com_ptr.h"
#include "ostrel_testing/dshow_doubles.h"

namespace bayertest {

using ostrel::dshow::ComPtr;

// The library, loaded (and registered in this test's prefix before the first test).
HMODULE Library(const wchar_t* dll);

template <typename Fn>
Fn Ordinal(const wchar_t* dll, int ordinal) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(Library(dll), reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)))));
}

template <typename T>
ComPtr<T> Create(const CLSID& clsid) {
    ComPtr<T> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(T), object.PutVoid());
    return object;
}

ComPtr<IBayerProcess> BayerOf(IUnknown* filter);
ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION dir);

// source (type, frames) -> filter -> capturing sink in Wine's graph manager, run to the end.
// Returns the samples the sink received; connected is false when a connection failed;
// negotiated receives the properties of the allocator the filter's output agreed on.
std::vector<ostrel::testing::CapturedSample> RunFrames(IBaseFilter* filter, const AM_MEDIA_TYPE& type,
                                                       std::vector<ostrel::testing::PushFrame> frames,
                                                       bool* connected = nullptr,
                                                       ALLOCATOR_PROPERTIES* negotiated = nullptr);

AM_MEDIA_TYPE* VideoType(const GUID& subtype, LONG width, LONG height, WORD bits);

struct OwnedType {
    AM_MEDIA_TYPE* mt;
    explicit OwnedType(AM_MEDIA_TYPE* t) : mt(t) {}
    ~OwnedType();
    OwnedType(const OwnedType&) = delete;
    OwnedType& operator=(const OwnedType&) = delete;
};

// COM on the test thread for the duration of a test.
class ComTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace bayertest
