// The decoder's pieces that need no device: the still hand-off and a decoder that never ran.
#include <gtest/gtest.h>

#include "H264Decoder.h"
#include "fake_dxva.h"

namespace {

// The callback is a plain function without captures, so it counts in a global that the test sets
// back to 0.
int g_calls = 0;
void CountStill(void*, int32_t) { ++g_calls; }

TEST(StillHandOff, APictureThatCannotBeLockedIsNotHandedOver) {
    mfgrab_fakes::FakeDxva fakes;
    ostrel::ComPtr<IDirect3DSurface9> picture;
    // Attach takes over the reference that comes with the new surface, so it is released once.
    picture.Attach(mfgrab_fakes::CreateFakeSurface(fakes, 64, 32));
    g_calls = 0;
    EXPECT_FALSE(mfgrab::HandOverStill(picture.Get(), CountStill));
    EXPECT_FALSE(mfgrab::HandOverStill(picture.Get(), nullptr));
    EXPECT_EQ(0, g_calls);
}

TEST(H264DecoderIdle, EndingAndResettingADecoderThatNeverRanDoesNothing) {
    H264Decoder decoder;
    decoder.EndDecodingThread();
    decoder.Reset();
    EXPECT_FALSE(decoder.HasVideoDecoder());
    EXPECT_FALSE(decoder.IsDecodingThreadRunning());
    EXPECT_EQ(0u, decoder.TakeDecodedFrameCount());
    // Nothing is presented here, so the request has to stay pending for a later picture.
    decoder.TriggerStill(L"C:\\stills");
    EXPECT_TRUE(decoder.IsStillPending());
}

}  // namespace
