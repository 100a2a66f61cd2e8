// Helpers of the Bayer library tests: the libraries registered once, filters and pages by CLSID,
// their settings interface, one-filter graph runs, and COM on the test thread.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "bayer_filters/bayer_filters.h"
#include "ostrel/com_ptr.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/dshow_helpers.h"

namespace bayertest {

using ostrel::ComPtr;
using ostrel::testing::DllEntry;
using ostrel::testing::FirstPin;
using ostrel::testing::OwnedMediaType;
using ostrel::testing::TimedFrame;
using ostrel::testing::VideoType;

template <typename T>
ComPtr<T> Create(const CLSID& clsid) {
    ComPtr<T> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(T), object.PutVoid());
    return object;
}

ComPtr<IBayerProcess> BayerOf(IUnknown* filter);

// source (type, frames) -> filter -> capturing sink in Wine's graph manager, run to the end.
// Returns the samples the sink received; connected is false when a connection failed;
// negotiated receives the properties of the allocator the filter's output agreed on.
std::vector<ostrel::testing::CapturedSample> RunFrames(IBaseFilter* filter, const AM_MEDIA_TYPE& type,
                                                       std::vector<ostrel::testing::PushFrame> frames,
                                                       bool* connected = nullptr,
                                                       ALLOCATOR_PROPERTIES* negotiated = nullptr);

// COM on the test thread for the duration of a test.
class ComTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace bayertest
