// One frame (or a few) through each filter, created by CLSID from its library, in Wine's filter
// graph manager: what comes out equals the portable kernel's output, with its length and times.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/kernels.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/dshow_helpers.h"
#include "ostrel_testing/random_bytes.h"

using namespace ostrel::aux;
using namespace ostrel::testing;
using ostrel::ComPtr;
using ostrel_sdk::MEDIASUBTYPE_Y16;
using ostrel_sdk::MEDIASUBTYPE_Y8;
using Bytes = std::vector<uint8_t>;

namespace {

// Needs COM initialised and the filter's library registered. EXPECT is used because an ASSERT
// cannot return from a function with a result; on failure the test goes on to the caller with
// whatever pointer it got.
ComPtr<IBaseFilter> Create(const CLSID& clsid) {
    ComPtr<IBaseFilter> f;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, f.PutVoid()), S_OK);
    return f;
}

// Runs the frames through the filter; returns what the sink captured.
std::vector<CapturedSample> RunFrames(IBaseFilter* filter, const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames,
                                      size_t* delivered = nullptr) {
    // The graph lives only for this call. The captured samples are returned by value, so they
    // outlast the sink, and the delivered count is read before the graph goes away.
    OneFilterGraph g(filter, type, std::move(frames));
    EXPECT_EQ(g.ConnectInput(), S_OK);
    EXPECT_EQ(g.ConnectOutput(), S_OK);
    EXPECT_TRUE(g.Run());
    if (delivered) *delivered = g.sourceObject->Delivered();
    return g.sinkObject->Samples();
}

// COM is set up and closed around every test. Interface pointers held as locals of a test body are
// released before TearDown runs, as COM requires.
class Frames : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(Frames, IrSplitPassesTaggedFramesAndDropsTheOthers) {
    OwnedMediaType type = VideoType(MEDIASUBTYPE_UYVY, 4, 2, 16);
    std::vector<PushFrame> frames;
    const uint8_t tags[] = {1, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        // A 4x2 UYVY frame is 16 bytes. A different seed for each frame makes the payloads
        // distinct, so the comparisons below show which frames came through and in what order.
        Bytes b = RandomBytes(16, static_cast<uint32_t>(i));
        // Byte 7 carries the tag. Only the value 1 passes: frames 0 and 3 are expected, while the
        // tags 0 and 2 are both dropped.
        b[7] = tags[i];
        // Times are in units of 100 ns, so the frames start about 33.3 ms apart.
        frames.push_back(TimedFrame(b, i * 333333));
    }
    size_t delivered = 0;
    auto out = RunFrames(Create(CLSID_IRSplitFilter).Get(), *type, frames, &delivered);
    EXPECT_EQ(delivered, 4u);  // Receive answered S_OK for the dropped ones too
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].data, frames[0].data);
    EXPECT_EQ(out[1].data, frames[3].data);
    EXPECT_EQ(out[1].start, frames[3].start);
    EXPECT_EQ(out[1].stop, frames[3].stop);
    EXPECT_TRUE(out[1].sync);
}

TEST_F(Frames, IrSplitNeverCopiesPastAShortSample) {
    OwnedMediaType type = VideoType(MEDIASUBTYPE_UYVY, 4, 2, 16);
    // Ten of the 16 bytes the type promises, still long enough to include the tag at byte 7. Only
    // those ten are compared, since the input says nothing about the rest.
    Bytes shortFrame = RandomBytes(10, 9);
    shortFrame[7] = 1;
    auto out = RunFrames(Create(CLSID_IRSplitFilter).Get(), *type, {TimedFrame(shortFrame, 0)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].data.begin(), out[0].data.begin() + 10), shortFrame);
}

TEST_F(Frames, DeinterlacerBlendsPackedAndPlanarFrames) {
    struct Case { GUID subtype; LONG w, h; WORD bits; DeinterlaceLayout layout; };
    // The cases cover an odd line count, a negative height and a planar layout, with frames of 24,
    // 60 and 48 bytes. Each output is compared with a direct DeinterlaceFrame call of equal input
    // and output geometry.
    const Case cases[] = {
        {MEDIASUBTYPE_YUY2, 4, 3, 16, DeinterlaceLayout::Packed422},
        {MEDIASUBTYPE_UYVY, 6, -5, 16, DeinterlaceLayout::Packed422},
        {ostrel_sdk::FourccSubtype(ostrel_sdk::MakeFourcc('I', '4', '2', '0')), 8, 4, 12, DeinterlaceLayout::Planar420},
    };
    for (const Case& c : cases) {
        OwnedMediaType type = VideoType(c.subtype, c.w, c.h, c.bits);
        const size_t size = type->lSampleSize;
        Bytes in = RandomBytes(size, 5);
        auto out = RunFrames(Create(CLSID_DeinterlacerFilter).Get(), *type, {TimedFrame(in, 1000)});
        ASSERT_EQ(out.size(), 1u);
        Bytes expected(size, 0);
        DeinterlaceGeometry g{c.layout, c.w, c.h, c.bits, c.w, c.h, c.bits};
        ASSERT_TRUE(DeinterlaceFrame(g, in.data(), in.size(), expected.data(), expected.size()));
        EXPECT_EQ(out[0].data, expected);
        EXPECT_EQ(out[0].start, 1000);
    }
}

TEST_F(Frames, StereoSplitIntoADoubleWidthPicture) {
    OwnedMediaType type = VideoType(MEDIASUBTYPE_Y16, 2, 1, 16);
    // The words are 0x1234 and 0xABCD. Their low bytes 34 and CD form the left picture and their
    // high bytes 12 and AB the right one, each followed by neutral chroma 0x80. The four resulting
    // pixels sit at the start of a 128-pixel row.
    OneFilterGraph g(Create(CLSID_StereoFilter).Get(), *type, {TimedFrame({0x34, 0x12, 0xCD, 0xAB}, 0)});
    ASSERT_EQ(g.ConnectInput(), S_OK);
    ASSERT_EQ(g.ConnectOutput(), S_OK);
    // Downstream got the side-by-side width, and the buffers hold the whole frame.
    AM_MEDIA_TYPE got;
    ASSERT_EQ(g.sinkObject->InputPin()->ConnectionMediaType(&got), S_OK);
    EXPECT_EQ(ostrel::dshow::VideoInfoOf(&got)->bmiHeader.biWidth, 128);
    // ConnectionMediaType hands its caller a format block in task memory, which has to be freed
    // here because got is a plain structure without a destructor.
    ostrel::dshow::FreeMediaTypeContents(got);
    ASSERT_TRUE(g.Run());
    auto out = g.sinkObject->Samples();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].actualLength, 128 * 2);
    EXPECT_GE(out[0].bufferSize, 128 * 2);
    EXPECT_EQ(Bytes(out[0].data.begin(), out[0].data.begin() + 8), (Bytes{0x34, 0x80, 0xCD, 0x80, 0x12, 0x80, 0xAB, 0x80}));

    OwnedMediaType rgb = VideoType(MEDIASUBTYPE_RGB24, 100, 2, 24);
    Bytes in = RandomBytes(100 * 2 * 3, 3);
    auto rgbOut = RunFrames(Create(CLSID_StereoFilter).Get(), *rgb, {TimedFrame(in, 0)});
    ASSERT_EQ(rgbOut.size(), 1u);
    // Two pictures of 100 pixels make 200, placed in rows of 256 pixels. At two bytes each, a row
    // is 512 bytes, of which the first 400 hold picture.
    Bytes expected(256 * 2 * 2, 0);
    ASSERT_EQ(SplitStereo(in.data(), in.size(), 24, 100, 2, expected.data(), expected.size(), 256), 2u);
    ASSERT_EQ(rgbOut[0].data.size(), expected.size());
    for (size_t row = 0; row < 2; ++row) {  // the padding pixels are not the filter's to write
        const size_t at = row * 512;
        EXPECT_EQ(Bytes(rgbOut[0].data.begin() + at, rgbOut[0].data.begin() + at + 400),
                  Bytes(expected.begin() + at, expected.begin() + at + 400));
    }
}

namespace {
// A combined RGB-IR frame: two colour lines then one IR line, 1080 times.
Bytes CombinedFrame() {
    Bytes frame;
    // A group is two colour lines of 7680 bytes and one IR line of 2400, together 17,760 bytes.
    // Times 1080 this is 19,180,800, the same as 4440 x 2160 words.
    frame.reserve(4440u * 2160u * 2u);
    std::mt19937 rng(11);
    for (size_t i = 0; i < kIrLinesPerFrame; ++i) {
        for (int c = 0; c < 2; ++c) {
            Bytes l(kColourLineBytes);
            for (auto& x : l) x = static_cast<uint8_t>(rng());
            // Bit 0 of a line's first byte tells the kinds apart: clear for colour, set for IR.
            // Random data has to be forced to fit, or the kernels would take lines for the wrong
            // kind and lose their place in the frame.
            l[0] &= 0xFE;
            frame.insert(frame.end(), l.begin(), l.end());
        }
        Bytes ir(kIrLineBytes);
        for (auto& x : ir) x = static_cast<uint8_t>(rng());
        ir[0] |= 1;
        frame.insert(frame.end(), ir.begin(), ir.end());
    }
    return frame;
}
}  // namespace

TEST_F(Frames, WulfeniteCombinedFrameSplitsIntoColourAndIrPictures) {
    const Bytes frame = CombinedFrame();
    OwnedMediaType type = VideoType(MEDIASUBTYPE_Y16, 4440, 2160, 16);

    ComPtr<IBaseFilter> rgb = Create(CLSID_RGBViewFilter);
    ComPtr<RGBModeControlWulfenite> rgbControl;
    ASSERT_EQ(rgb->QueryInterface(IID_RGBModeControlWulfenite, rgbControl.PutVoid()), S_OK);
    // The mode goes in before the graph is built, because the filter derives its offered output
    // size from it during connection.
    rgbControl->SetCurrentResolution(4440, 2160);
    auto colour = RunFrames(rgb.Get(), *type, {TimedFrame(frame, 0)});
    ASSERT_EQ(colour.size(), 1u);
    Bytes expectedColour(kColourLinesPerFrame * kColourLineBytes);
    ASSERT_EQ(CopyColourLines(frame.data(), frame.size(), expectedColour.data(), expectedColour.size(), 2160), 2160u);
    EXPECT_TRUE(colour[0].data == expectedColour);

    ComPtr<IBaseFilter> ir = Create(CLSID_IRViewFilter);
    ComPtr<IRModeControlWulfenite> irControl;
    ASSERT_EQ(ir->QueryInterface(IID_IRModeControlWulfenite, irControl.PutVoid()), S_OK);
    irControl->SetCurrentResolution(4440, 2160);
    auto irOut = RunFrames(ir.Get(), *type, {TimedFrame(frame, 0)});
    ASSERT_EQ(irOut.size(), 1u);
    // The reference follows the steps one at a time: gather the IR lines, unpack each 2400-byte
    // line to 1920 samples, then widen these to 3840 bytes of YUY2.
    Bytes scratch(kIrLinesPerFrame * kIrLineBytes), samples(1920 * 1080), expectedIr(1920 * 1080 * 2);
    CollectIrLines(frame.data(), frame.size(), scratch.data(), scratch.size());
    UnpackHighBytes(scratch.data(), scratch.size(), samples.data(), samples.size());
    GreyToYuy2(samples.data(), samples.size(), expectedIr.data(), expectedIr.size());
    EXPECT_TRUE(irOut[0].data == expectedIr);
}

namespace {
// One frame through irviewds in its 1920x675 mode, whose output buffer is smaller than the IR
// picture.
std::vector<CapturedSample> RunIrViewIn1920x675Mode(const Bytes& frame) {
    OwnedMediaType type = VideoType(MEDIASUBTYPE_Y16, 1920, 675, 16);
    ComPtr<IBaseFilter> ir = Create(CLSID_IRViewFilter);
    ComPtr<IRModeControlWulfenite> irControl;
    EXPECT_EQ(ir->QueryInterface(IID_IRModeControlWulfenite, irControl.PutVoid()), S_OK);
    // The EXPECT above does not stop the function, so the pointer may still be null here.
    if (irControl) irControl->SetCurrentResolution(1920, 675);
    return RunFrames(ir.Get(), *type, {TimedFrame(frame, 0)});
}
}  // namespace

TEST_F(Frames, WulfeniteIrViewStaysInsideShortFramesAndSmallBuffers) {
    // The 1920x675 mode: a 1920x675 output buffer is smaller than the 1920x1080 IR picture,
    // and a frame of IR lines with a partial line at its end.
    Bytes frame;
    for (int i = 0; i < 600; ++i) {
        // 2 * i + 1 stays odd after the cast to a byte (i = 128 gives 257, stored as 1), so each
        // of the 600 lines starts with the IR mark.
        Bytes ir(kIrLineBytes, static_cast<uint8_t>(2 * i + 1));
        frame.insert(frame.end(), ir.begin(), ir.end());
    }
    // 0x11 is odd too, so the tail looks like the start of an IR line but ends after 1000 of its
    // 2400 bytes.
    frame.insert(frame.end(), 1000, 0x11);  // a trailing partial IR line
    auto out = RunIrViewIn1920x675Mode(frame);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].actualLength, 1920 * 675 * 2);
    EXPECT_EQ(out[0].data[0], 1);          // first IR line's first sample
    EXPECT_EQ(out[0].data[1], 0x80);
}

TEST_F(Frames, WulfeniteIrViewFillsABufferSmallerThanItsPictureAndNoMore) {
    // A full frame of IR lines in the 1920x675 mode: 1080 rows of IR picture (4,147,200 bytes of
    // YUY2) meet a 2,592,000-byte output buffer, which the guard page ends.
    Bytes frame = RandomBytes(kIrLinesPerFrame * kIrLineBytes, 31);  // the 1920x675 Y16 frame size
    // Marks each line as IR, since random first bytes would leave about half of them looking like
    // colour lines.
    for (size_t line = 0; line < kIrLinesPerFrame; ++line) frame[line * kIrLineBytes] |= 1;
    auto out = RunIrViewIn1920x675Mode(frame);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].bufferSize, 1920 * 675 * 2);
    ASSERT_EQ(out[0].actualLength, 1920 * 675 * 2);
    Bytes samples(1920 * 1080), expected(1920 * 1080 * 2);
    // With no colour lines in between, the frame is already the packed IR data and can be unpacked
    // without collecting lines first.
    UnpackHighBytes(frame.data(), frame.size(), samples.data(), samples.size());
    GreyToYuy2(samples.data(), samples.size(), expected.data(), expected.size());
    // The output must equal the first 675 of the 1080 rows, so the picture is cut off at the end
    // of the buffer, not scaled.
    EXPECT_TRUE(out[0].data == Bytes(expected.begin(), expected.begin() + 1920 * 675 * 2));
}

TEST_F(Frames, WulfenitePackedModeIsShownAsGreyUyvy) {
    OwnedMediaType type = VideoType(MEDIASUBTYPE_Y16, 1920, 675, 16);
    Bytes in = RandomBytes(1920u * 675u * 2u, 21);
    ComPtr<IBaseFilter> rgb = Create(CLSID_RGBViewFilter);
    ComPtr<RGBModeControlWulfenite> control;
    ASSERT_EQ(rgb->QueryInterface(IID_RGBModeControlWulfenite, control.PutVoid()), S_OK);
    control->SetCurrentResolution(1920, 675);
    auto out = RunFrames(rgb.Get(), *type, {TimedFrame(in, 0)});
    ASSERT_EQ(out.size(), 1u);
    // The 2,592,000 packed bytes hold four samples in every five bytes, giving 2,073,600, exactly
    // 1920x1080. The picture therefore has more lines than the 675 of the input type.
    Bytes samples(1920 * 1080), expected(1920 * 1080 * 2);
    ASSERT_EQ(UnpackHighBytes(in.data(), in.size(), samples.data(), samples.size()), samples.size());
    GreyToUyvy(samples.data(), samples.size(), expected.data(), expected.size());
    EXPECT_TRUE(out[0].data == expected);
}

TEST_F(Frames, GreyScaleFilters) {
    OwnedMediaType y8 = VideoType(MEDIASUBTYPE_Y8, 4, 1, 8);
    auto out8 = RunFrames(Create(CLSID_Gray8Filter).Get(), *y8, {TimedFrame({0x10, 0x20, 0x30, 0x40}, 5)});
    ASSERT_EQ(out8.size(), 1u);
    EXPECT_EQ(out8[0].data, (Bytes{0x10, 0x80, 0x20, 0x80, 0x30, 0x80, 0x40, 0x80}));
    EXPECT_EQ(out8[0].start, 5);

    OwnedMediaType y16 = VideoType(MEDIASUBTYPE_Y16, 2, 1, 16);
    // The bytes are little-endian words with 12 significant bits: 0x0ABC gives 0xAB and 0x0123
    // gives 0x12.
    auto out16 = RunFrames(Create(CLSID_Gray16Filter).Get(), *y16, {TimedFrame({0xBC, 0x0A, 0x23, 0x01}, 0)});
    ASSERT_EQ(out16.size(), 1u);
    EXPECT_EQ(out16[0].data, (Bytes{0xAB, 0x80, 0x12, 0x80}));

    OwnedMediaType big = VideoType(MEDIASUBTYPE_Y8, 64, -48, 8);
    Bytes in = RandomBytes(64 * 48, 8);
    auto outBig = RunFrames(Create(CLSID_Gray8Filter).Get(), *big, {TimedFrame(in, 0)});
    ASSERT_EQ(outBig.size(), 1u);
    Bytes expected(64 * 48 * 2);
    // The kernel gets the signed height just as the media type states it, and a stride of 128
    // bytes for 64 YUY2 pixels.
    Grey8ToYuy2(in.data(), in.size(), 64, -48, expected.data(), expected.size(), 128);
    EXPECT_EQ(outBig[0].data, expected);
}
