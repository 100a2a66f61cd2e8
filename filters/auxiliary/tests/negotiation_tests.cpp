// Type and buffer negotiation of the seven filters: the types each accepts and refuses, the
// shared position and buffer rules, and the deinterlacer's own departures.
#include <gtest/gtest.h>

#include <vfwmsgs.h>

#include <functional>

#include "deinterlacer_filter.h"
#include "gray16_filter.h"
#include "gray8_filter.h"
#include "irsplit_filter.h"
#include "irview_filter.h"
#include "ostrel_dshow/allocator.h"
#include "ostrel_testing/dshow_doubles.h"
#include "ostrel_testing/dshow_helpers.h"
#include "rgbview_filter.h"
#include "stereo_filter.h"

using namespace ostrel::aux;
using namespace ostrel::testing;
using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using ostrel_sdk::MEDIASUBTYPE_Y16;
using ostrel_sdk::MEDIASUBTYPE_Y8;

namespace {

// The subtype is built from its four-character code in the same way as the deinterlacer builds its
// own, so the two GUIDs compare equal.
const GUID kI420 = ostrel_sdk::FourccSubtype(ostrel_sdk::MakeFourcc('I', '4', '2', '0'));

// A new instance of each filter class, with its first reference.
ComPtr<IBaseFilter> Make(ostrel::dshow::CUnknown* (*create)(IUnknown*, HRESULT*)) {
    // The object starts with one reference, owned by its creator. The query adds a second for the
    // returned pointer, and only then is the first given back; releasing before the query would
    // destroy the filter. The caller ends up as the sole owner.
    HRESULT hr = S_OK;
    ostrel::dshow::CUnknown* object = create(nullptr, &hr);
    ComPtr<IBaseFilter> filter;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, filter.PutVoid());
    object->NonDelegatingRelease();  // the creator's reference
    return filter;
}

// Goes from the interface to the base class that implements it, then down to the class the test
// wants. The cast is unchecked and takes no reference: T must be the class the filter was made as
// or one of its bases, and the result is valid only while the caller's ComPtr holds the filter.
template <typename T>
T* As(IBaseFilter* f) { return static_cast<T*>(static_cast<ostrel::dshow::CBaseFilter*>(f)); }

// One row of the input table: a subtype together with a bit count, and whether the input pin must
// take that combination. The filter name serves only the failure message.
struct InputCase {
    const char* filter;
    ostrel::dshow::CUnknown* (*create)(IUnknown*, HRESULT*);
    GUID subtype;
    WORD bits;
    bool accepted;
};

// One row of the conversion table. The input type is connected first and the output subtype is
// then put to the output pin, so a row with accepted set to false still needs an input type the
// filter takes.
struct PairCase {
    const char* filter;
    ostrel::dshow::CUnknown* (*create)(IUnknown*, HRESULT*);
    GUID in;
    WORD inBits;
    GUID out;
    bool accepted;
};

}  // namespace

// Gives each test its own COM initialisation in the multithreaded apartment. Filters and graphs
// are locals of the test bodies, so they are released before TearDown closes COM.
class Negotiation : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    void TearDown() override { CoUninitialize(); }
};

// Calls QueryAccept on an unconnected input pin, with a new filter for each row so that no row
// depends on an earlier one. Some rows vary only the bit count: dualds takes Y16 with 16 bits and
// refuses it with 8, so matching the subtype alone is not enough there.
TEST_F(Negotiation, InputTypesEachFilterTakesAndRefuses) {
    const InputCase cases[] = {
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_UYVY, 16, true},
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_YUY2, 16, true},
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_Y8, 8, false},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_UYVY, 16, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, kI420, 12, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_YV12, 12, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_IYUV, 12, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_RGB24, 24, false},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_NV12, 12, false},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_Y16, 16, true},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_RGB24, 24, true},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_Y16, 8, false},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_YUY2, 16, false},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, true},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 8, false},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, true},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 8, false},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, true},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, true},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, false},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 24, false},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, true},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, true},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, false},
    };
    for (const InputCase& c : cases) {
        ComPtr<IBaseFilter> filter = Make(c.create);
        OwnedMediaType type = VideoType(c.subtype, 8, 4, c.bits);
        // A refusal must come back as exactly S_FALSE, not as an error code. The deinterlacer's
        // CheckInputType answers E_FAIL for RGB24, for example, and the pin has to turn that into
        // S_FALSE.
        EXPECT_EQ(FirstPin(filter.Get(), PINDIR_INPUT)->QueryAccept(type.Get()), c.accepted ? S_OK : S_FALSE)
            << c.filter << " " << c.bits << " bits, subtype " << std::hex << c.subtype.Data1;
    }
    // A type without a full VIDEOINFOHEADER is never read as one.
    ComPtr<IBaseFilter> gray = Make(CGrayScaleFilter::CreateInstance);
    OwnedMediaType shortType = VideoType(MEDIASUBTYPE_Y8, 8, 4, 8);
    // Only the stated length shrinks, by one byte; the block itself stays whole. Subtype and bit
    // count are those of an accepted row, so the length alone can cause the refusal.
    shortType->cbFormat = sizeof(VIDEOINFOHEADER) - 1;
    EXPECT_EQ(FirstPin(gray.Get(), PINDIR_INPUT)->QueryAccept(shortType.Get()), S_FALSE);
    // The true length is put back so that the type describes its whole block again before its
    // owner releases it.
    shortType->cbFormat = sizeof(VIDEOINFOHEADER);
}

// Checks the output side, where the answer depends on the input: rgbviewds takes UYVY output for
// YUY2 input but refuses YUY2 output for it. The input is therefore connected before the output
// pin is asked.
TEST_F(Negotiation, SubtypePairsEachFilterConverts) {
    const PairCase cases[] = {
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_UYVY, 16, MEDIASUBTYPE_UYVY, true},
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_YUY2, true},
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_UYVY, false},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_YUY2, true},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_UYVY, false},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_YUY2, true},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_RGB24, 24, MEDIASUBTYPE_YUY2, true},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_UYVY, false},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_YUY2, true},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_UYVY, true},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_UYVY, 16, MEDIASUBTYPE_UYVY, false},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_UYVY, true},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_UYVY, true},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_YUY2, false},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, MEDIASUBTYPE_YUY2, true},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_RGB24, true},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_YUY2, false},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, MEDIASUBTYPE_RGB24, false},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_YUY2, true},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, MEDIASUBTYPE_UYVY, false},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, MEDIASUBTYPE_UYVY, true},
    };
    for (const PairCase& c : cases) {
        ComPtr<IBaseFilter> filter = Make(c.create);
        OwnedMediaType in = VideoType(c.in, 8, 4, c.inBits);
        OneFilterGraph g(filter.Get(), *in, {});
        // An assertion rather than an expectation: without a connected input, the answer of the
        // output pin would say nothing about the pair.
        ASSERT_EQ(g.ConnectInput(), S_OK) << c.filter;
        // Every output type is built with 16 bits, including the RGB24 one. The row from YUY2 to
        // RGB24 must still be accepted, so the output check cannot insist on 24 bits.
        OwnedMediaType out = VideoType(c.out, 8, 4, 16);
        EXPECT_EQ(FirstPin(filter.Get(), PINDIR_OUTPUT)->QueryAccept(out.Get()), c.accepted ? S_OK : S_FALSE)
            << c.filter << " " << std::hex << c.in.Data1 << " -> " << c.out.Data1;
    }
}

// Asks GetMediaType at the edges of its range: below the first position, at the first, and just
// past the last. It calls the filter directly, so the raw return codes can be compared.
TEST_F(Negotiation, OfferedOutputTypesAndPositions) {
    struct Case {
        const char* filter;
        ostrel::dshow::CUnknown* (*create)(IUnknown*, HRESULT*);
        GUID in;
        WORD inBits;
        int types;  // positions that answer S_OK
        GUID first;
    };
    const Case cases[] = {
        {"irsplitds", CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_UYVY, 16, 1, MEDIASUBTYPE_UYVY},
        {"weaveds", CDeinterlacerFilter::CreateInstance, MEDIASUBTYPE_YUY2, 16, 1, MEDIASUBTYPE_YUY2},
        {"dualds", dualds::CreateInstance, MEDIASUBTYPE_Y16, 16, 1, MEDIASUBTYPE_YUY2},
        {"irviewds", IRFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, 1, MEDIASUBTYPE_YUY2},
        {"rgbviewds", RGBFilterWulfenite::CreateInstance, MEDIASUBTYPE_Y16, 16, 1, MEDIASUBTYPE_UYVY},
        {"mono8ds", CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, 2, MEDIASUBTYPE_YUY2},
        {"mono16ds", C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, 1, MEDIASUBTYPE_YUY2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ComPtr<IBaseFilter> filter = Make(c.create);
        auto* xform = As<ostrel::dshow::CTransformFilter>(filter.Get());
        MediaType mt;
        // With no input connected, the deinterlacer tests the connection before the position and
        // so answers E_UNEXPECTED. The other filters must report the bad position even in this
        // state.
        EXPECT_EQ(xform->GetMediaType(-1, &mt), c.create == CDeinterlacerFilter::CreateInstance ? E_UNEXPECTED
                                                                                                  : E_INVALIDARG);
        OwnedMediaType in = VideoType(c.in, 8, 4, c.inBits);
        OneFilterGraph g(filter.Get(), *in, {});
        ASSERT_EQ(g.ConnectInput(), S_OK);
        // Once the input is connected the difference is gone, and a negative position gives
        // E_INVALIDARG for every filter in the table.
        EXPECT_EQ(xform->GetMediaType(-1, &mt), E_INVALIDARG);
        ASSERT_EQ(xform->GetMediaType(0, &mt), S_OK);
        EXPECT_EQ(mt.subtype, c.first);
        // Positions count from 0, so the number of types is also the first position past the end:
        // 2 for mono8ds, which offers types at 0 and 1, and 1 for the rest. The answer is a
        // success code, so callers must compare it and not merely test for failure.
        EXPECT_EQ(xform->GetMediaType(c.types, &mt), VFW_S_NO_MORE_ITEMS);
        EXPECT_FALSE(mt.bTemporalCompression);
    }
}

// The output type dualds offers carries the input's width; the type it is asked to check is
// completed in place with the side-by-side width and its size, so whatever pin holds that type
// sizes buffers for the whole doubled frame (the output pin's own re-reading of the type after
// SetMediaType is the layer's, tested there).
// dualds with an 8x4 Y16 input connected, and the output type it offers (the input's width).
struct ConnectedStereo {
    // Members are initialised in the order they are declared, and each one uses those above it:
    // the filter comes first, then the pointer into it and the input type, and then the graph that
    // takes both.
    ConnectedStereo() : filter(Make(dualds::CreateInstance)), stereo(As<dualds>(filter.Get())),
                        in(VideoType(MEDIASUBTYPE_Y16, 8, 4, 16)), graph(filter.Get(), *in, {}) {
        // The checks here are expectations because a gtest assertion returns from the function,
        // which a constructor does not allow. A failed connection is reported and the test body
        // still runs.
        EXPECT_EQ(graph.ConnectInput(), S_OK);
        EXPECT_EQ(stereo->GetMediaType(0, &offered), S_OK);
        // A missing video format is turned into width 0, so it shows up as a failed comparison and
        // not as a null access.
        EXPECT_EQ(offered.VideoInfo() ? offered.VideoInfo()->bmiHeader.biWidth : 0, 8);
    }
    ComPtr<IBaseFilter> filter;
    // Points into the object held by filter and owns no reference, so it must not outlive that
    // member.
    dualds* stereo;
    OwnedMediaType in;
    OneFilterGraph graph;
    MediaType offered;
};

// The offered type goes in with width 8 and is read again after the check, so the test depends on
// CheckTransform writing to the very object it was given.
TEST_F(Negotiation, StereoCompletesTheCheckedOutputTypeWithTheDoubledWidth) {
    ConnectedStereo c;
    dualds* stereo = c.stereo;
    MediaType& offered = c.offered;
    MediaType inputType(*c.in);
    ASSERT_EQ(stereo->CheckTransform(&inputType, &offered), S_OK);
    // For this 8 pixel wide input the completed width is 128. With 4 lines and 2 bytes per pixel
    // the image takes 128 * 4 * 2 = 1024 bytes, and the header's image size and the sample size
    // must both say so.
    EXPECT_EQ(offered.VideoInfo()->bmiHeader.biWidth, 128);
    EXPECT_EQ(offered.VideoInfo()->bmiHeader.biSizeImage, 128u * 4u * 2u);
    EXPECT_EQ(offered.lSampleSize, 128u * 4u * 2u);
}

// Whatever type the output pin takes, the width dualds sets on it in SetMediaType is the one the
// pin keeps, and the buffers the filter then asks for hold the doubled frame.
TEST_F(Negotiation, StereoOutputPinKeepsTheWidthSetOnItsType) {
    ConnectedStereo c;  // the offered type is not completed by a check here
    dualds* stereo = c.stereo;
    // The type is set straight on the pin, without a connection, so no peer and no earlier
    // CheckTransform can have filled in the width.
    ASSERT_EQ(stereo->OutputPin()->SetMediaType(&c.offered), S_OK);
    EXPECT_EQ(stereo->OutputPin()->CurrentMediaType().VideoInfo()->bmiHeader.biWidth, 128);
    ComPtr<IMemAllocator> allocator;
    ASSERT_EQ(CreateGuardedAllocator(allocator.Put()), S_OK);
    ALLOCATOR_PROPERTIES props = {};
    ASSERT_EQ(stereo->DecideBufferSize(allocator.Get(), &props), S_OK);
    ALLOCATOR_PROPERTIES actual = {};
    // The size is read back from the allocator and not from the request, which shows that
    // DecideBufferSize really passed its numbers on. The request started as all zeros, so 1024
    // bytes can only come from the filter.
    ASSERT_EQ(allocator->GetProperties(&actual), S_OK);
    EXPECT_EQ(actual.cbBuffer, 128 * 4 * 2);
}

// Offers each filter the same 6x4 picture twice, once with height 4 and once with -4. The sign
// only gives the order of the lines, so a size computed from the signed height would come out
// wrong for the second one.
TEST_F(Negotiation, BottomUpInputGivesTheSameFrameSize) {
    const std::pair<ostrel::dshow::CUnknown* (*)(IUnknown*, HRESULT*), GUID> filters[] = {
        {CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_UYVY},
        {CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8},
        {C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16},
        {dualds::CreateInstance, MEDIASUBTYPE_Y16},
    };
    for (const auto& [create, subtype] : filters) {
        ULONG sizes[2] = {};
        LONG heights[2] = {};
        for (int flip = 0; flip < 2; ++flip) {
            ComPtr<IBaseFilter> filter = Make(create);
            // Y8 has one byte per pixel; the other subtypes in the table have two.
            WORD bits = subtype == MEDIASUBTYPE_Y8 ? 8 : 16;
            OwnedMediaType in = VideoType(subtype, 6, flip ? -4 : 4, bits);
            OneFilterGraph g(filter.Get(), *in, {});
            ASSERT_EQ(g.ConnectInput(), S_OK);
            MediaType mt;
            ASSERT_EQ(As<ostrel::dshow::CTransformFilter>(filter.Get())->GetMediaType(0, &mt), S_OK);
            sizes[flip] = mt.lSampleSize;
            heights[flip] = mt.VideoInfo()->bmiHeader.biHeight;
            // The two places that state the frame size must agree for either sign of the height.
            EXPECT_EQ(mt.VideoInfo()->bmiHeader.biSizeImage, mt.lSampleSize);
        }
        EXPECT_EQ(sizes[0], sizes[1]);
        // The offered types have 2 bytes per pixel, so the size is 6 * 4 * 2 = 48 bytes, even for
        // mono8ds with its one-byte input. For dualds this is still the input's width, since no
        // check has completed the type yet.
        EXPECT_EQ(sizes[0], 6u * 4u * 2u);
        // irsplitds makes the height positive; the others keep its sign.
        if (create == CCFAFilter_UYVYToIR::CreateInstance) {
            EXPECT_EQ(heights[1], 4);
        } else {
            EXPECT_EQ(heights[1], -4);
        }
    }
}

// Covers DecideBufferSize in two states: refused while the input is unconnected, then with both
// pins connected, where the request and its size are compared.
TEST_F(Negotiation, BufferRules) {
    // Before the input is connected.
    for (auto create : {CCFAFilter_UYVYToIR::CreateInstance, CDeinterlacerFilter::CreateInstance,
                        dualds::CreateInstance, CGrayScaleFilter::CreateInstance}) {
        ComPtr<IBaseFilter> filter = Make(create);
        ComPtr<IMemAllocator> allocator;
        // A real allocator is passed so that the refusal can only come from the missing
        // connection. A null one would make the deinterlacer answer E_POINTER before it looks at
        // its pins.
        ASSERT_EQ(ostrel::dshow::CMemAllocator::Create(allocator.Put()), S_OK);
        ALLOCATOR_PROPERTIES props = {};
        EXPECT_EQ(As<ostrel::dshow::CTransformFilter>(filter.Get())->DecideBufferSize(allocator.Get(), &props),
                  E_UNEXPECTED);
    }
    // A request with alignment 0 and no buffer count: alignment 1 and one buffer (dualds: ten).
    struct Case { ostrel::dshow::CUnknown* (*create)(IUnknown*, HRESULT*); GUID in; WORD bits; LONG buffers; LONG size; };
    // Sizes follow the output frame, not the input. For mono8ds the 8x4 input has 32 bytes but the
    // buffer needs 8 * 4 * 2 = 64, and for dualds it is 128 * 4 * 2 = 1024.
    const Case cases[] = {
        {CCFAFilter_UYVYToIR::CreateInstance, MEDIASUBTYPE_UYVY, 16, 1, 8 * 4 * 2},
        {CGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y8, 8, 1, 8 * 4 * 2},
        {C16BitGrayScaleFilter::CreateInstance, MEDIASUBTYPE_Y16, 16, 1, 8 * 4 * 2},
        {dualds::CreateInstance, MEDIASUBTYPE_Y16, 16, 10, 128 * 4 * 2},
    };
    for (const Case& c : cases) {
        ComPtr<IBaseFilter> filter = Make(c.create);
        OwnedMediaType in = VideoType(c.in, 8, 4, c.bits);
        OneFilterGraph g(filter.Get(), *in, {});
        ASSERT_EQ(g.ConnectInput(), S_OK);
        // The output is connected as well, so that its pin holds an agreed type when the buffer
        // size is asked for.
        ASSERT_EQ(g.ConnectOutput(), S_OK);
        ComPtr<IMemAllocator> allocator;
        ASSERT_EQ(ostrel::dshow::CMemAllocator::Create(allocator.Put()), S_OK);
        ALLOCATOR_PROPERTIES props = {};
        ASSERT_EQ(As<ostrel::dshow::CTransformFilter>(filter.Get())->DecideBufferSize(allocator.Get(), &props), S_OK);
        // DecideBufferSize fills in the caller's structure, so the zeros passed in must have been
        // replaced by the filter's own request.
        EXPECT_EQ(props.cbAlign, 1);
        EXPECT_EQ(props.cBuffers, c.buffers);
        EXPECT_EQ(props.cbBuffer, c.size);
    }
}

TEST_F(Negotiation, DeinterlacerDepartsFromTheSharedRules) {
    ComPtr<IBaseFilter> a = Make(CDeinterlacerFilter::CreateInstance);
    ComPtr<IBaseFilter> b = Make(CDeinterlacerFilter::CreateInstance);
    auto* da = As<CDeinterlacerFilter>(a.Get());
    OwnedMediaType rgb = VideoType(MEDIASUBTYPE_RGB24, 8, 4, 24);
    MediaType rgbType(*rgb);
    // Called directly, the deinterlacer's checks give E_FAIL. The same refusal reads S_FALSE in
    // the input table, because there it passes through QueryAccept.
    EXPECT_EQ(da->CheckInputType(&rgbType), E_FAIL);
    EXPECT_EQ(da->CheckInputType(nullptr), E_FAIL);
    OwnedMediaType yuy2 = VideoType(MEDIASUBTYPE_YUY2, 8, 4, 16);
    MediaType yuy2Type(*yuy2);
    EXPECT_EQ(da->CheckTransform(&yuy2Type, &rgbType), E_FAIL);
    // Never next to another deinterlacer, whichever side asks.
    EXPECT_EQ(da->CheckConnect(PINDIR_OUTPUT, FirstPin(b.Get(), PINDIR_INPUT).Get()), E_FAIL);
    EXPECT_EQ(As<CDeinterlacerFilter>(b.Get())->CheckConnect(PINDIR_INPUT, FirstPin(a.Get(), PINDIR_OUTPUT).Get()),
              E_FAIL);
    OneFilterGraph g(a.Get(), *yuy2, {});
    ASSERT_EQ(g.ConnectInput(), S_OK);
    // The second filter joins the same graph so that the attempt to connect the two is a genuine
    // one. Only failure is required, since the exact code is chosen by the graph and the pins.
    ASSERT_EQ(g.graph->AddFilter(b.Get(), L"second"), S_OK);
    EXPECT_TRUE(FAILED(g.graph->ConnectDirect(FirstPin(a.Get(), PINDIR_OUTPUT).Get(),
                                              FirstPin(b.Get(), PINDIR_INPUT).Get(), nullptr)));
    // The output type is the input type, and the buffer is its image size.
    ASSERT_EQ(g.ConnectOutput(), S_OK);
    // ConnectionMediaType fills this structure with a format block that the caller then owns. The
    // comparison below works on a MediaType built from it, so the contents of the structure itself
    // still have to be freed afterwards.
    AM_MEDIA_TYPE out;
    ASSERT_EQ(FirstPin(a.Get(), PINDIR_OUTPUT)->ConnectionMediaType(&out), S_OK);
    EXPECT_TRUE(MediaType(out) == *yuy2);
    ostrel::dshow::FreeMediaTypeContents(out);
}

// Sets each resolution on both filters and compares the output sizes they derive from it. The
// infrared and colour sizes can differ: 4440x2160 gives 1920x1080 on one and 3840x2160 on the
// other.
TEST_F(Negotiation, WulfeniteResolutionsSelectTheOutputSize) {
    struct Case { int w, h, irW, irH, rgbW, rgbH, lines; };
    const Case cases[] = {
        {4440, 2160, 1920, 1080, 3840, 2160, 2160},
        {3840, 1350, 3840, 1350, 3840, 1350, 2160},
        {1920, 675, 1920, 675, 1920, 675, 1080},
    };
    for (const Case& c : cases) {
        ComPtr<IBaseFilter> ir = Make(IRFilterWulfenite::CreateInstance);
        ComPtr<IBaseFilter> rgb = Make(RGBFilterWulfenite::CreateInstance);
        auto* irf = As<IRFilterWulfenite>(ir.Get());
        auto* rgbf = As<RGBFilterWulfenite>(rgb.Get());
        EXPECT_EQ(irf->SetCurrentResolution(c.w, c.h), S_OK);
        EXPECT_EQ(rgbf->SetCurrentResolution(c.w, c.h), S_OK);
        // An unlisted size answers S_OK yet leaves the earlier choice in force. It is sent after
        // the valid one, so the size checks below would notice if it had any effect.
        EXPECT_EQ(irf->SetCurrentResolution(1280, 720), S_OK);  // changes nothing
        EXPECT_EQ(rgbf->SetCurrentResolution(1280, 720), S_OK);
        EXPECT_EQ(irf->OutputWidth(), c.irW);
        EXPECT_EQ(irf->OutputHeight(), c.irH);
        EXPECT_EQ(rgbf->OutputWidth(), c.rgbW);
        EXPECT_EQ(rgbf->OutputHeight(), c.rgbH);
        EXPECT_EQ(rgbf->LineCount(), c.lines);
        OwnedMediaType in = VideoType(MEDIASUBTYPE_Y16, c.w, c.h, 16);
        OneFilterGraph g(rgb.Get(), *in, {});
        ASSERT_EQ(g.ConnectInput(), S_OK);
        MediaType mt;
        ASSERT_EQ(rgbf->GetMediaType(0, &mt), S_OK);
        EXPECT_EQ(mt.VideoInfo()->bmiHeader.biWidth, c.rgbW);
        // The offered height is the line count, which can exceed OutputHeight. In the second row
        // the output height is 1350 but the type has 2160 lines, so a sample takes 3840 * 2160 * 2
        // = 16588800 bytes.
        EXPECT_EQ(mt.VideoInfo()->bmiHeader.biHeight, c.rgbW == 3840 && c.rgbH == 2160 ? 2160 : c.lines);
        EXPECT_EQ(mt.lSampleSize, static_cast<ULONG>(c.rgbW) * mt.VideoInfo()->bmiHeader.biHeight * 2);
    }
}
