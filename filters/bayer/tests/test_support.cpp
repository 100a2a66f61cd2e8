/*
 * Runs one filter in a graph and returns what the sink captured, and fetches a filter's settings
 * interface. A namespace-scope initializer requests registration of the libraries, ahead of the
 * tests that create objects from them.
 */
#include "test_support.h"

#include "ostrel_testing/registered_servers.h"

namespace bayertest {

using ostrel::testing::CapturedSample;
using ostrel::testing::PushFrame;

ComPtr<IBayerProcess> BayerOf(IUnknown* filter) {
    ComPtr<IBayerProcess> bayer;
    // A null filter or a failed query gives an empty pointer.
    if (filter) filter->QueryInterface(ostrel::bayer::IID_IBayerProcess, bayer.PutVoid());
    return bayer;
}

std::vector<CapturedSample> RunFrames(IBaseFilter* filter, const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames,
                                      bool* connected, ALLOCATOR_PROPERTIES* negotiated) {
    ostrel::testing::OneFilterGraph g(filter, type, std::move(frames));
    const bool ok = g.ConnectInput() == S_OK && g.ConnectOutput() == S_OK;
    // Written on failure too, unlike negotiated, which stays untouched without a connection.
    if (connected) *connected = ok;
    if (!ok) return {};
    if (negotiated) *negotiated = g.SinkAllocator();
    EXPECT_TRUE(g.Run());
    return g.sinkObject->Samples();
}

namespace {

// The four libraries are registered in this test's own prefix before the first test.
const auto* const g_registered = ostrel::testing::RegisterServersBeforeTests(
    {L"mosaic8ds.dll", L"mosaic10ds.dll", L"mosaic8mf.dll", L"mosaic10mf.dll"});

}  // namespace

}  // namespace bayertest
