// The two DirectShow Bayer filters created by CLSID from their libraries: defaults through
// ordinal 3, the settings interface through COM, and frames through Wine's graph manager equal
// to the portable cores' output.
#include <gtest/gtest.h>

#include <array>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/image_processing16.h"
#include "bayer_core/image_processing8.h"
#include "bayer_core/bayer_properties.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/random_bytes.h"
#include "test_support.h"

using namespace bayertest;
using namespace ostrel::bayer;
using ostrel::testing::CapturedSample;
using ostrel::testing::PushFrame;
using ostrel::testing::RandomBytes;
using Bytes = std::vector<uint8_t>;

namespace {

struct DsLibrary {
    const wchar_t* dll;
    CLSID filter;
    CLSID page;
    bool eightBit;
};
const DsLibrary k8 = {L"mosaic8ds.dll", CLSID_BayerFilter, CLSID_BayerPropertyPage, true};
const DsLibrary k10 = {L"mosaic10ds.dll", CLSID_10BitBayerFilter, CLSID_10BitBayerPropertyPage, false};

struct Setting {
    long value;
    long flag;
    HRESULT hr;
};
// The fields start at -1 and E_FAIL, so a getter that leaves an output untouched shows up in the
// comparison instead of passing as 0.
Setting GetSetting(IBayerProcess* bayer, long code) {
    Setting s{-1, -1, E_FAIL};
    s.hr = bayer->Get(code, &s.value, &s.flag);
    return s;
}

// Takes a copy because the getter hands out a pointer to the filter's own matrix, whose contents
// can change with later calls. A null pointer gives nine zeros.
std::array<float, 9> MatrixOf(IBayerProcess* bayer) {
    float* m = nullptr;
    EXPECT_EQ(bayer->get_ColorCorrectionMatrix(&m), S_OK);
    std::array<float, 9> out{};
    if (m) std::copy(m, m + 9, out.begin());
    return out;
}

class BayerFilters : public ComTest {};

}  // namespace

// Creates one filter before the ordinal is called and one after it, then checks that the new one
// starts from the record and the old one has not moved.
TEST_F(BayerFilters, Ordinal3StoresDefaultsForFiltersCreatedLaterOnly) {
    for (const DsLibrary& lib : {k8, k10}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        auto store = DllEntry<SetBayerDefaultsFn>(lib.dll, 3);
        ASSERT_NE(store, nullptr);
        ComPtr<IBaseFilter> before = Create<IBaseFilter>(lib.filter);
        ASSERT_TRUE(before);
        // The starting values are read, not assumed, because the library's defaults may already
        // have been changed by an earlier call in the same process.
        const Setting gammaBefore = GetSetting(BayerOf(before.Get()).Get(), BayerProperty_Gamma);
        const Setting contrastBefore = GetSetting(BayerOf(before.Get()).Get(), BayerProperty_Contrast);

        float matrix[9] = {1.5f, 0, 0, 0, 0.5f, 0, 0, 0, 2.0f};
        // The fourth enable belongs to the black level, which is why its flag is expected to be 0
        // while the others are 1. The numbers 7, 3 and 6 are the gamma, contrast and black levels.
        BayerPropPageValue value = {1, 1, 1, 0, BayerPixelOrder_BGGR, BayerInterpolation_Bilinear, 7, 3, 6, matrix};
        store(value);
        ComPtr<IBaseFilter> after = Create<IBaseFilter>(lib.filter);
        ComPtr<IBayerProcess> bayer = BayerOf(after.Get());
        ASSERT_TRUE(bayer);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_Gamma).value, 7);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_Gamma).flag, 1);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_Contrast).value, 3);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_Contrast).flag, 1);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_BlackLevel).flag, 0);
        EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_ColorCorrection).flag, 1);
        EXPECT_EQ(MatrixOf(bayer.Get()), (std::array<float, 9>{1.5f, 0, 0, 0, 0.5f, 0, 0, 0, 2.0f}));
        if (lib.eightBit) {
            EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_PixelOrder).value, BayerPixelOrder_BGGR);
            EXPECT_EQ(GetSetting(bayer.Get(), BayerProperty_Bilinear).flag, 1);
        }
        // The filter made before keeps its own settings.
        const Setting gammaNow = GetSetting(BayerOf(before.Get()).Get(), BayerProperty_Gamma);
        const Setting contrastNow = GetSetting(BayerOf(before.Get()).Get(), BayerProperty_Contrast);
        EXPECT_EQ(gammaNow.value, gammaBefore.value);
        EXPECT_EQ(gammaNow.flag, gammaBefore.flag);
        EXPECT_EQ(contrastNow.value, contrastBefore.value);
        EXPECT_EQ(contrastNow.flag, contrastBefore.flag);

        // A record without a matrix keeps the one stored before.
        value.colorCorrectionMatrix = nullptr;
        // The other fields are stored again unchanged, so the matrix read next can come just from
        // the earlier call.
        store(value);
        EXPECT_EQ(MatrixOf(BayerOf(Create<IBaseFilter>(lib.filter).Get()).Get()),
                  (std::array<float, 9>{1.5f, 0, 0, 0, 0.5f, 0, 0, 0, 2.0f}));
    }
}

// Checks return codes and untouched outputs as well as values, since callers of the COM interface
// see both. Codes are written as plain numbers here, so a changed constant in the header would not
// go unnoticed.
TEST_F(BayerFilters, SettingsInterfaceThroughCom) {
    struct RangeRow {
        const DsLibrary* lib;
        long code;
        HRESULT hr;
        std::array<long, 5> range;  // min, max, step, default, flags (-1: untouched)
    };
    // Three kinds of refusal are kept apart: a known code without a range (0x100 on the 8-bit
    // filter), a code outside the set (0x108, or 0x100 on the 10-bit filter), and code 0, which
    // gives E_POINTER although the pointers are good.
    const RangeRow ranges[] = {
        {&k8, 0x104, S_OK, {0, 255, 0, 1, 2}},       {&k8, 0x105, S_OK, {1, 9, 1, 4, 2}},
        {&k8, 0x106, S_OK, {1, 9, 1, 5, 2}},         {&k8, 0x107, S_OK, {1, 9, 1, 5, 2}},
        {&k8, 0x100, static_cast<HRESULT>(0x80070490), {-1, -1, -1, -1, -1}},
        {&k8, 0x101, static_cast<HRESULT>(0x80070490), {-1, -1, -1, -1, -1}},
        {&k8, 0x108, E_INVALIDARG, {-1, -1, -1, -1, -1}}, {&k8, 0, E_POINTER, {-1, -1, -1, -1, -1}},
        {&k10, 0x100, E_INVALIDARG, {-1, -1, -1, -1, -1}}, {&k10, 0x103, E_INVALIDARG, {-1, -1, -1, -1, -1}},
        {&k10, 0x105, S_OK, {1, 9, 1, 4, 2}},
    };
    for (const RangeRow& row : ranges) {
        SCOPED_TRACE(testing::Message() << (row.lib->eightBit ? "8-bit " : "10-bit ") << std::hex << row.code);
        ComPtr<IBayerProcess> bayer = BayerOf(Create<IBaseFilter>(row.lib->filter).Get());
        ASSERT_TRUE(bayer);
        // Filled with -1 so that the comparison below also proves that a refused call wrote
        // nothing.
        std::array<long, 5> got = {-1, -1, -1, -1, -1};
        EXPECT_EQ(bayer->GetRange(row.code, &got[0], &got[1], &got[2], &got[3], &got[4]), row.hr);
        EXPECT_EQ(got, row.range);
    }

    ComPtr<IBayerProcess> b8 = BayerOf(Create<IBaseFilter>(k8.filter).Get());
    ComPtr<IBayerProcess> b10 = BayerOf(Create<IBaseFilter>(k10.filter).Get());
    ASSERT_TRUE(b8 && b10);
    long value = 0, flag = 0;
    // Code 0 is answered like a null pointer, in Get as in GetRange.
    EXPECT_EQ(b8->Get(0, &value, &flag), E_POINTER);
    EXPECT_EQ(b8->Get(0x105, nullptr, &flag), E_POINTER);
    EXPECT_EQ(b8->Get(0x105, &value, nullptr), E_POINTER);
    // One null among the five outputs is enough to refuse the call.
    EXPECT_EQ(b8->GetRange(0x105, &value, &flag, nullptr, &value, &flag), E_POINTER);
    EXPECT_EQ(b8->get_ColorCorrectionMatrix(nullptr), E_POINTER);
    EXPECT_EQ(b8->put_ColorCorrectionMatrix(nullptr), E_POINTER);
    // Only the current method answers; the others leave the value alone.
    EXPECT_EQ(b8->Put(0x101, 0, 1), S_OK);
    // The marker 1234 shows that Get for a method that is not current reports flag 0 and does not
    // write the value, though it returns S_OK.
    value = 1234;
    EXPECT_EQ(b8->Get(0x102, &value, &flag), S_OK);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(b8->Get(0x101, &value, &flag), S_OK);
    EXPECT_EQ(value, 0x101);
    EXPECT_EQ(flag, 1);
    // A change needs flag 1, but the call succeeds either way.
    EXPECT_EQ(b8->Put(0x100, 0x40, 1), S_OK);
    EXPECT_EQ(b8->Put(0x100, 0x30, 0), S_OK);
    // Still 0x40: the second Put, with 0x30 and flag 0, was accepted but ignored.
    EXPECT_EQ(GetSetting(b8.Get(), 0x100).value, 0x40);
    EXPECT_EQ(b8->Put(0x106, 6, 1), S_OK);
    EXPECT_EQ(GetSetting(b8.Get(), 0x106).value, 6);
    EXPECT_EQ(GetSetting(b8.Get(), 0x106).flag, 1);
    EXPECT_EQ(b8->Put(0x104, 0, 1), S_OK);
    EXPECT_EQ(GetSetting(b8.Get(), 0x104).flag, 1);
    EXPECT_EQ(b8->Put(0x99, 0, 1), E_INVALIDARG);
    // The 10-bit filter has no pixel order or method settings, so their codes are invalid there
    // both for reading and for writing.
    EXPECT_EQ(b10->Get(0x100, &value, &flag), E_INVALIDARG);
    EXPECT_EQ(b10->Put(0x101, 0, 1), E_INVALIDARG);
    EXPECT_EQ(b10->Put(0x107, 8, 1), S_OK);
    EXPECT_EQ(GetSetting(b10.Get(), 0x107).value, 8);
    // The 10-bit filter copies the matrix it is given; the 8-bit one converts its own.
    float given[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    EXPECT_EQ(b10->put_ColorCorrectionMatrix(given), S_OK);
    EXPECT_EQ(MatrixOf(b10.Get()), (std::array<float, 9>{2, 0, 0, 0, 2, 0, 0, 0, 2}));
    // Read before the put, so that the comparison can show the given matrix of twos had no effect
    // on the 8-bit filter.
    const std::array<float, 9> own8 = MatrixOf(b8.Get());
    EXPECT_EQ(b8->put_ColorCorrectionMatrix(given), S_OK);
    EXPECT_EQ(MatrixOf(b8.Get()), own8);
}

// Checks what a property frame relies on: the filter must name exactly one page, and it must be
// the page class of its own library.
TEST_F(BayerFilters, InterfacesPagesAndClass) {
    for (const DsLibrary& lib : {k8, k10}) {
        ComPtr<IBaseFilter> filter = Create<IBaseFilter>(lib.filter);
        ASSERT_TRUE(filter);
        EXPECT_TRUE(BayerOf(filter.Get()));
        EXPECT_TRUE(ostrel::testing::OffersInterfaces(
            filter.Get(),
            {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, IID_IBayerProcess, IID_ISpecifyPropertyPages},
            {IID_IPersistStream, IID_IPin, IID_IPropertyPage}));
        ComPtr<ISpecifyPropertyPages> pages;
        ASSERT_EQ(filter.As(&pages), S_OK);
        EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
        CAUUID list = {};
        ASSERT_EQ(pages->GetPages(&list), S_OK);
        ASSERT_EQ(list.cElems, 1u);
        EXPECT_EQ(list.pElems[0], lib.page);
        // The array from GetPages is allocated for the caller, who has to free it with the COM
        // allocator.
        CoTaskMemFree(list.pElems);
        CLSID clsid = {};
        EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, lib.filter);
    }
}

namespace {

// Settings sent to the filter and to a reference core alike.
const long kPuts[][3] = {{0x100, 0x20, 1}, {0x101, 0, 1}, {0x105, 6, 1}, {0x106, 3, 1}, {0x107, 2, 1}, {0x104, 0, 1}};
// All nine entries differ from the identity matrix or carry weight off the diagonal, so a
// conversion that skipped the matrix or transposed it would give other pixels.
const std::array<float, 9> kMatrix = {1.2f, -0.1f, -0.1f, -0.05f, 1.1f, -0.05f, 0.0f, -0.2f, 1.2f};

// Brings the filter, through COM, and a bare core, by direct calls, to the same settings. Frames
// converted by both can then be compared byte for byte.
template <class Core>
void Configure(IBayerProcess* bayer, Core& reference) {
    for (const auto& put : kPuts) {
        // A core without pixel order refuses codes up to 0x103, so for the 10-bit filter the first
        // two entries of kPuts must fail and the other four succeed.
        const HRESULT expected = (!Core::kHasPixelOrder && put[0] <= 0x103) ? E_INVALIDARG : S_OK;
        EXPECT_EQ(bayer->Put(put[0], put[1], put[2]), expected);
        BayerPut(reference, put[0], put[1], put[2]);
    }
    float* m = nullptr;
    // The returned pointer is the filter's own storage. Writing there first and then passing it
    // back serves both filters: the 8-bit one ignores the argument and converts its own matrix,
    // the 10-bit one copies from the argument.
    bayer->get_ColorCorrectionMatrix(&m);
    std::copy(kMatrix.begin(), kMatrix.end(), m);
    EXPECT_EQ(bayer->put_ColorCorrectionMatrix(m), S_OK);
    std::copy(kMatrix.begin(), kMatrix.end(), reference.ColorCorrectionMatrix());
    // The core is treated the same way: its matrix is filled in place, and the setter call then
    // makes it take effect.
    reference.SetColorCorrectionMatrix(reference.ColorCorrectionMatrix());
}

}  // namespace

// Runs three frames through a graph, the middle one too short, then reconnects the same filter
// with another size. The expected pictures come from a core set up alike.
TEST_F(BayerFilters, By8FramesEqualTheCoreAndShortFramesAreDropped) {
    const LONG w = 16, h = 8;
    ComPtr<IBaseFilter> filter = Create<IBaseFilter>(k8.filter);
    ASSERT_TRUE(filter);
    BayerDefaults none;
    ostrel::bayer8::CImageProcessing reference(CoreBuild::DirectShow, none);
    Configure(BayerOf(filter.Get()).Get(), reference);
    const Bytes in1 = RandomBytes(w * h, 1), in2 = RandomBytes(w * h, 2);
    Bytes want1(w * h * 2), want2(w * h * 2);
    // The 8-bit core keeps the frame size as state, so it has to be set before the first
    // conversion.
    reference.SetCurImgDimension(w, h);
    ASSERT_EQ(reference.ConvertBY8ToYUY2(in1.data(), want1.data(), w), S_OK);
    ASSERT_EQ(reference.ConvertBY8ToYUY2(in2.data(), want2.data(), w), S_OK);

    OwnedMediaType type = VideoType(ostrel_sdk::MEDIASUBTYPE_BY8, w, h, 8);
    // The middle frame carries 64 of the 128 bytes a 16 x 8 picture needs.
    const std::vector<PushFrame> frames = {TimedFrame(in1, 0),
                                           TimedFrame(Bytes(in1.begin(), in1.begin() + w * h / 2), 333333),
                                           TimedFrame(in2, 666666)};
    ALLOCATOR_PROPERTIES negotiated = {};
    auto out = RunFrames(filter.Get(), *type, frames, nullptr, &negotiated);
    EXPECT_EQ(negotiated.cBuffers, 1);  // the sink asks for no count
    // Two bytes per YUY2 pixel: 16 x 8 x 2 = 256.
    EXPECT_EQ(negotiated.cbBuffer, w * h * 2);
    ASSERT_EQ(out.size(), 2u);  // the short frame is dropped, the stream goes on
    EXPECT_EQ(out[0].data, want1);
    EXPECT_EQ(out[0].actualLength, w * h * 2);
    EXPECT_EQ(out[1].data, want2);
    // The third frame keeps its own start time and does not move into the place of the dropped
    // one.
    EXPECT_EQ(out[1].start, 666666);

    // Connected again with another size, the filter converts frames of the new size.
    const LONG w2 = 32, h2 = 12;
    // The larger size would expose a width or height left over from the first connection: 32 x 12
    // needs 384 input bytes, not 128.
    const Bytes in3 = RandomBytes(w2 * h2, 5);
    Bytes want3(w2 * h2 * 2);
    reference.SetCurImgDimension(w2, h2);
    ASSERT_EQ(reference.ConvertBY8ToYUY2(in3.data(), want3.data(), w2), S_OK);
    OwnedMediaType type2 = VideoType(ostrel_sdk::MEDIASUBTYPE_BY8, w2, h2, 8);
    out = RunFrames(filter.Get(), *type2, {TimedFrame(in3, 0)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, want3);
}

// The 10-bit filter against its core, with samples that use both bytes of each 16-bit word.
TEST_F(BayerFilters, Y16FramesEqualTheCore) {
    const LONG w = 16, h = 8;
    ComPtr<IBaseFilter> filter = Create<IBaseFilter>(k10.filter);
    ASSERT_TRUE(filter);
    BayerDefaults none;
    ostrel::bayer16::CImageProcessing reference(CoreBuild::DirectShow, none);
    Configure(BayerOf(filter.Get()).Get(), reference);
    const Bytes in = RandomBytes(w * h * 2, 3, 0x3);  // high bytes 0..3: 10-bit samples, some above 255
    Bytes raw = RandomBytes(w * h * 2, 4);
    // Odd offsets are the high bytes of little-endian samples. Taking them from the masked buffer
    // limits a sample to 3 x 256 + 255 = 1023, while the low bytes stay fully random.
    for (size_t i = 1; i < raw.size(); i += 2) raw[i] = in[i];
    Bytes want(w * h * 2);
    // This core receives width and height with the call, so no dimension is set beforehand.
    ASSERT_EQ(reference.ConvertBY8ToYUY2(reinterpret_cast<const uint16_t*>(raw.data()), want.data(), w, h, w), S_OK);
    OwnedMediaType type = VideoType(ostrel_sdk::MEDIASUBTYPE_Y16, w, h, 16);
    ALLOCATOR_PROPERTIES negotiated = {};
    auto out = RunFrames(filter.Get(), *type, {TimedFrame(raw, 0)}, nullptr, &negotiated);
    // Differs from the 8-bit filter, which settles for one buffer under the same sink.
    EXPECT_EQ(negotiated.cBuffers, 10);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, want);
}

TEST_F(BayerFilters, InputTypesRefused) {
    struct Row {
        const DsLibrary* lib;
        GUID subtype;
        LONG width, height;
        WORD bits;
    };
    // Each row breaks one condition: wrong bit depth, wrong subtype, or size. In the last, the
    // input of 1,600,000,000 bytes would still fit 31 bits, but the output of 3,200,000,000 does
    // not.
    const Row rows[] = {
        {&k8, ostrel_sdk::MEDIASUBTYPE_BY8, 16, 8, 16},       // "Invalid Image size"
        {&k8, ostrel_sdk::MEDIASUBTYPE_Y16, 16, 8, 8},        // "Invalid Media types"
        {&k10, ostrel_sdk::MEDIASUBTYPE_Y16, 16, 8, 8},
        {&k8, ostrel_sdk::MEDIASUBTYPE_BY8, 40000, -40000, 8},  // output bytes past 31 bits
    };
    for (const Row& row : rows) {
        ComPtr<IBaseFilter> filter = Create<IBaseFilter>(row.lib->filter);
        ComPtr<IPin> input = FirstPin(filter.Get(), PINDIR_INPUT);
        ASSERT_TRUE(input);
        OwnedMediaType type = VideoType(row.subtype, row.width, row.height, row.bits);
        // Compared with S_OK because a pin may refuse with S_FALSE, which counts as success in the
        // FAILED sense.
        EXPECT_NE(input->QueryAccept(type.Get()), S_OK) << row.width << " " << row.bits;
    }
    // A negative height alone is accepted, which shows that the 40000 x -40000 row fails for its
    // size and not for its sign.
    OwnedMediaType good = VideoType(ostrel_sdk::MEDIASUBTYPE_BY8, 16, -8, 8);
    ComPtr<IPin> input = FirstPin(Create<IBaseFilter>(k8.filter).Get(), PINDIR_INPUT);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->QueryAccept(good.Get()), S_OK);
}
