// The two Media Foundation transforms created by CLSID and driven through the capture library's
// call sequence: input type copied from the camera's, output type built from it, the start
// messages, then one sample in and one out. Plus the refusals and the registration.
#include <gtest/gtest.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mftransform.h>

#include <string>

#include "bayer_core/image_processing16.h"
#include "bayer_core/image_processing8.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/mf_samples.h"
#include "ostrel_testing/random_bytes.h"
#include "test_support.h"

using bayertest::ComTest;
using bayertest::DllEntry;
using namespace ostrel::bayer;
using ostrel::ComPtr;
using ostrel::testing::CallServerEntry;
using ostrel::testing::OffersInterfaces;
using ostrel::testing::RefCountKept;
using ostrel::testing::ServerEntryFn;
using Bytes = std::vector<uint8_t>;

namespace {

// One library under test. The tests run the same steps on both values and use bytesPerSample
// twice: to size the frames, and to pick the expected answer where the 8-bit and 16-bit transforms
// differ.
struct MfLibrary {
    const wchar_t* dll;
    CLSID clsid;
    GUID inputSubtype;
    UINT32 bytesPerSample;
    const wchar_t* name;
};
const MfLibrary k8mf = {L"mosaic8mf.dll", CLSID_mosaic8mf, ostrel_sdk::MEDIASUBTYPE_BY8, 1,
                        L"BY8VideoFormat Video Effect"};
const MfLibrary k10mf = {L"mosaic10mf.dll", CLSID_mosaic10mf, ostrel_sdk::MEDIASUBTYPE_Y16, 2,
                         L"Y16VideoFormat Video Effect"};

// The frame rate has to be set here because Configure reads it back from the camera type to build
// the output type.
ComPtr<IMFMediaType> CameraType(const GUID& subtype, UINT32 width, UINT32 height) {
    ComPtr<IMFMediaType> type = ostrel::testing::MfVideoType(subtype, width, height);
    MFSetAttributeRatio(type.Get(), MF_MT_FRAME_RATE, 30, 1);
    type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    return type;
}

// Gives an empty pointer when creation or the query for IMFTransform fails, so callers assert on
// the result before using it.
ComPtr<IMFTransform> NewTransform(const CLSID& clsid) {
    ComPtr<IUnknown> unknown;
    ComPtr<IMFTransform> transform;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                   unknown.PutVoid()))) {
        unknown.As(&transform);
    }
    return transform;
}

// The capture library's configuration of a transform for a camera type; the result of each step.
struct Configured {
    // Each result starts as a failure, so a step that is never reached cannot pass for a success.
    HRESULT input = E_FAIL, output = E_FAIL, messages = E_FAIL;
};
Configured Configure(IMFTransform* transform, IMFMediaType* camera) {
    Configured r;
    // The transform gets a copy, so whatever it does to its input type leaves the camera's own
    // type unchanged for the reads below.
    ComPtr<IMFMediaType> copy;
    MFCreateMediaType(copy.Put());
    camera->CopyAllItems(copy.Get());
    r.input = transform->SetInputType(0, copy.Get(), 0);
    ComPtr<IMFMediaType> output;
    MFCreateMediaType(output.Put());
    output->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    output->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_YUY2);
    UINT32 w = 0, h = 0, num = 0, den = 0;
    MFGetAttributeSize(camera, MF_MT_FRAME_SIZE, &w, &h);
    MFSetAttributeSize(output.Get(), MF_MT_FRAME_SIZE, w, h);
    MFGetAttributeRatio(camera, MF_MT_FRAME_RATE, &num, &den);
    MFSetAttributeRatio(output.Get(), MF_MT_FRAME_RATE, num, den);
    MFSetAttributeRatio(output.Get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    output->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    r.output = transform->SetOutputType(0, output.Get(), 0);
    // The messages go out only if the transform says it accepts data; otherwise r.messages stays
    // E_FAIL. The caller's check of messages therefore covers the input status too.
    DWORD status = 0;
    if (SUCCEEDED(transform->GetInputStatus(0, &status)) && status == MFT_INPUT_STATUS_ACCEPT_DATA) {
        r.messages = transform->ProcessMessage(MFT_MESSAGE_COMMAND_FLUSH, 0);
        // Each message depends on the one before, so the first failing code is the one kept.
        if (SUCCEEDED(r.messages)) r.messages = transform->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0);
        if (SUCCEEDED(r.messages)) r.messages = transform->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0);
    }
    return r;
}

// A sample of `buffers` buffers, each holding data in maxLength bytes (0xCD after it).
ComPtr<IMFSample> Sample(const Bytes& data, DWORD maxLength, LONGLONG time, LONGLONG duration, int buffers = 1) {
    // Empty data with a nonzero maxLength gives an output sample: room for the frame, but no valid
    // bytes yet.
    ComPtr<IMFSample> sample = ostrel::testing::MfSampleOf({});
    for (int i = 0; i < buffers; ++i) sample->AddBuffer(ostrel::testing::MfMemoryBuffer(data, maxLength, 0xCD).Get());
    // A negative time or duration is left unset, while 0 is a real value. Output samples pass -1
    // for both, so a time found on them later was put there by the transform.
    if (time >= 0) sample->SetSampleTime(time);
    if (duration >= 0) sample->SetSampleDuration(duration);
    return sample;
}

// Media Foundation is started inside the COM apartment and shut down before COM is uninitialized.
// The smart pointers local to a test body are released before TearDown, while both are still up.
class MfEnvironment : public ComTest {
protected:
    void SetUp() override {
        ComTest::SetUp();
        // A fatal failure here makes googletest skip the test body.
        ASSERT_EQ(MFStartup(MF_VERSION, MFSTARTUP_FULL), S_OK);
    }
    void TearDown() override {
        MFShutdown();
        ComTest::TearDown();
    }
};
using BayerTransforms = MfEnvironment;

// The matrix is symmetric and each row and column sums to 1 (1.1 + 0 - 0.1), so it reads the same
// by rows or by columns, and multiplying three equal channels by it leaves them equal.
const float kMatrix[9] = {1.1f, 0, -0.1f, 0, 1, 0, -0.1f, 0, 1.1f};
// The settings struct takes a non-const float pointer, hence the cast. kMatrix is a const object,
// so nothing may write through that pointer.
const BayerPropPageValue kSettings = {1, 1, 1, 1, BayerPixelOrder_RGGB, BayerInterpolation_AHD, 5, 6, 3,
                                      const_cast<float*>(kMatrix)};

}  // namespace

// The same settings and frame take two routes: through the library's exports and transform, and
// straight into the core class in this process. The output bytes must be identical.
TEST_F(BayerTransforms, CaptureSequenceGivesTheCoresYuy2WithTimes) {
    const UINT32 w = 16, h = 8;
    for (const MfLibrary& lib : {k8mf, k10mf}) {
        // Narrows the library name character by character, which is enough because the names are
        // plain ASCII.
        SCOPED_TRACE(std::string(lib.dll, lib.dll + wcslen(lib.dll)));
        // The defaults the capture library hands over just before it creates the transform.
        if (lib.bytesPerSample == 1) {
            // The two libraries number their entries differently: here entry 1 returns an object
            // and entry 2 takes the settings, while in the 16-bit library entry 1 takes the
            // settings. Mixing them up would call a function through the wrong signature.
            HRESULT hr = S_OK;
            BayerLibraryObject* object = DllEntry<GetClassObjectFn>(lib.dll, 1)(&hr);
            ASSERT_NE(object, nullptr);
            DllEntry<SetBayerDefaultsFn>(lib.dll, 2)(kSettings);
            // The object belongs to the caller, and is kept until the settings have been handed
            // over.
            delete object;
        } else {
            DllEntry<SetBayerDefaultsFn>(lib.dll, 1)(kSettings);
        }
        ComPtr<IMFTransform> transform = NewTransform(lib.clsid);
        ASSERT_TRUE(transform);
        EXPECT_TRUE(OffersInterfaces(transform.Get(), {IID_IUnknown, IID_IMFTransform},
                                     {IID_IMFMediaEventGenerator, IID_IMFAttributes, IID_IClassFactory}));
        // The whole sequence leaves no reference of the transform behind.
        RefCountKept kept(transform.Get());
        const Configured c = Configure(transform.Get(), CameraType(lib.inputSubtype, w, h).Get());
        EXPECT_EQ(c.input, S_OK);
        EXPECT_EQ(c.output, S_OK);
        EXPECT_EQ(c.messages, S_OK);
        MFT_OUTPUT_STREAM_INFO info = {};
        ASSERT_EQ(transform->GetOutputStreamInfo(0, &info), S_OK);
        // YUY2 takes two bytes a pixel, so 16 x 8 gives 256 bytes for both libraries.
        EXPECT_EQ(info.cbSize, w * h * 2);
        // 7 combines the flags for whole samples (1), a single sample per buffer (2) and a fixed
        // sample size (4). The flag for a transform that provides its own samples is absent, so
        // the test supplies the output sample.
        EXPECT_EQ(info.dwFlags, 7u);

        // The 16-bit frame is 16 * 8 * 2 = 256 bytes, the 8-bit one 128. The fixed seed 7 repeats
        // the same call on each run.
        const Bytes frame = lib.bytesPerSample == 2 ? ostrel::testing::RandomSampleBytes16(w * h * 2, 7, 3)
                                                     : ostrel::testing::RandomBytes(w * h, 7);
        BayerDefaults defaults;
        defaults.Store(kSettings);
        // Filled with the byte that Sample puts in unused buffer space, so a byte the conversion
        // leaves alone compares equal on both sides.
        Bytes want(w * h * 2, 0xCD);
        if (lib.bytesPerSample == 1) {
            ostrel::bayer8::CImageProcessing core(CoreBuild::Transform, defaults);
            // The 8-bit core takes its dimensions in a separate call that must precede the
            // conversion; the 16-bit core takes them as arguments. The output stride is w * 2 = 32
            // bytes in both.
            core.SetCurImgDimension(w, h);
            ASSERT_EQ(core.ConvertBY8ToYUY2(frame.data(), want.data(), w * 2), S_OK);
        } else {
            ostrel::bayer16::CImageProcessing core(CoreBuild::Transform, defaults);
            ASSERT_EQ(core.ConvertBY8ToYUY2(reinterpret_cast<const uint16_t*>(frame.data()), want.data(), w, h, w * 2),
                      S_OK);
        }
        // Times are in units of 100 ns, so the duration 333333 is one frame at 30 frames a second.
        // The uneven start time cannot be mistaken for a default.
        ASSERT_EQ(transform->ProcessInput(0, Sample(frame, static_cast<DWORD>(frame.size()), 1234567, 333333).Get(), 0),
                  S_OK);
        ComPtr<IMFSample> out = Sample({}, info.cbSize, -1, -1);
        // Both status values start at 0xFF, so the zeros expected below must have been written by
        // ProcessOutput.
        MFT_OUTPUT_DATA_BUFFER buffer = {0, out.Get(), 0xFF, nullptr};
        DWORD status = 0xFF;
        ASSERT_EQ(transform->ProcessOutput(0, 1, &buffer, &status), S_OK);
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(buffer.dwStatus, 0u);
        EXPECT_EQ(ostrel::testing::MfFirstBufferBytes(out.Get()), want);
        LONGLONG value = 0;
        EXPECT_EQ(out->GetSampleTime(&value), S_OK);
        EXPECT_EQ(value, 1234567);
        EXPECT_EQ(out->GetSampleDuration(&value), S_OK);
        EXPECT_EQ(value, 333333);
        DWORD flags = 0;
        EXPECT_EQ(transform->GetOutputStatus(&flags), S_OK);
        EXPECT_EQ(flags, 0u);
        // One sample in gives one out: the frame is used up, and a second call has to ask for
        // input.
        EXPECT_EQ(transform->ProcessOutput(0, 1, &buffer, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);
    }
}

// One transform is carried through its states in order: no types, types set, a frame held, the
// frame gone. Many expected codes depend on that state, so moving a line can change its answer.
TEST_F(BayerTransforms, RefusalCases) {
    for (const MfLibrary& lib : {k8mf, k10mf}) {
        SCOPED_TRACE(std::string(lib.dll, lib.dll + wcslen(lib.dll)));
        ComPtr<IMFTransform> t = NewTransform(lib.clsid);
        ASSERT_TRUE(t);
        ComPtr<IMFMediaType> type;
        EXPECT_EQ(t->GetOutputAvailableType(0, 0, type.Put()), MF_E_TRANSFORM_TYPE_NOT_SET);
        // The input type is still missing, yet the null pointer is what gets reported, so the
        // argument check comes first.
        EXPECT_EQ(t->GetOutputAvailableType(0, 0, nullptr), E_INVALIDARG);
        EXPECT_EQ(t->GetInputCurrentType(0, type.Put()), MF_E_TRANSFORM_TYPE_NOT_SET);
        // The wrong stream number wins over the null type.
        EXPECT_EQ(t->SetInputType(1, nullptr, 0), MF_E_INVALIDSTREAMNUMBER);
        EXPECT_EQ(t->SetInputType(0, nullptr, 4), E_INVALIDARG);
        ComPtr<IMFMediaType> rgb = CameraType(MFVideoFormat_RGB32, 16, 8);
        // The two transforms refuse the same type with different codes, and below they also differ
        // on a null stream count.
        EXPECT_EQ(t->SetInputType(0, rgb.Get(), 0), lib.bytesPerSample == 1 ? MF_E_INVALIDMEDIATYPE : MF_E_INVALIDTYPE);
        DWORD inputs = 0;
        EXPECT_EQ(t->GetStreamCount(&inputs, nullptr), lib.bytesPerSample == 1 ? S_OK : E_POINTER);
        // 128 or 256 bytes, so either frame fits the 256-byte buffers used below.
        const Bytes frame(16 * 8 * lib.bytesPerSample, 0x10);
        EXPECT_EQ(t->ProcessInput(0, Sample(frame, 256, 0, 0).Get(), 0), MF_E_NOTACCEPTING);  // no types yet
        ASSERT_EQ(Configure(t.Get(), CameraType(lib.inputSubtype, 16, 8).Get()).input, S_OK);
        // With the input type set the answer changes from "type not set" to "no more types": index
        // 1 is already past the end of the list.
        EXPECT_EQ(t->GetOutputAvailableType(0, 1, type.Put()), MF_E_NO_MORE_TYPES);
        EXPECT_EQ(t->ProcessInput(0, Sample(frame, 256, 0, 0, 2).Get(), 0), MF_E_SAMPLE_HAS_TOO_MANY_BUFFERS);
        EXPECT_EQ(t->ProcessInput(0, Sample(frame, 256, 0, 0).Get(), 1), E_INVALIDARG);
        EXPECT_EQ(t->ProcessInput(0, nullptr, 0), E_POINTER);
        // Accepted, which shows that the refused samples above did not occupy the transform. It
        // holds one frame at a time, so the next sample is turned away.
        ASSERT_EQ(t->ProcessInput(0, Sample(frame, 256, 0, 0).Get(), 0), S_OK);
        EXPECT_EQ(t->ProcessInput(0, Sample(frame, 256, 0, 0).Get(), 0), MF_E_NOTACCEPTING);
        // Even a null type is refused while a frame is held.
        EXPECT_EQ(t->SetInputType(0, nullptr, 0), MF_E_TRANSFORM_CANNOT_CHANGE_MEDIATYPE_WHILE_PROCESSING);
        // An output buffer too small for the frame: nothing written, the frame is dropped.
        ComPtr<IMFSample> small = Sample({}, 100, -1, -1);
        MFT_OUTPUT_DATA_BUFFER buffer = {0, small.Get(), 0, nullptr};
        DWORD status = 0;
        EXPECT_EQ(t->ProcessOutput(0, 1, &buffer, &status), MF_E_BUFFERTOOSMALL);
        EXPECT_EQ(ostrel::testing::MfFirstBufferBytes(small.Get()), Bytes());
        // No frame is held now, but bad arguments are still reported ahead of the need for input.
        EXPECT_EQ(t->ProcessOutput(0, 2, &buffer, &status), E_INVALIDARG);
        EXPECT_EQ(t->ProcessOutput(0, 1, nullptr, &status), E_POINTER);
        // An input sample shorter than the frame is never read past its data.
        ASSERT_EQ(t->ProcessInput(0, Sample(Bytes(frame.begin(), frame.begin() + 40), 40, 0, 0).Get(), 0), S_OK);
        // Large enough for the 256-byte result, so the "too small" answer below can only concern
        // the input.
        ComPtr<IMFSample> out = Sample({}, 16 * 8 * 2, -1, -1);
        buffer.pSample = out.Get();
        EXPECT_EQ(t->ProcessOutput(0, 1, &buffer, &status), MF_E_BUFFERTOOSMALL);
        // Starts at 1 so that the expected 0 has to be written; the short frame was dropped as
        // well.
        DWORD flags = 1;
        EXPECT_EQ(t->GetOutputStatus(&flags), S_OK);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(t->ProcessMessage(MFT_MESSAGE_SET_D3D_MANAGER, 0), E_NOTIMPL);
    }
}

TEST_F(BayerTransforms, TypeRulesOfEachTransform) {
    ComPtr<IMFTransform> t10 = NewTransform(k10mf.clsid);
    ASSERT_TRUE(t10);
    // The width decides here: 4096 is refused and 4095 accepted at the same height.
    EXPECT_EQ(t10->SetInputType(0, CameraType(k10mf.inputSubtype, 4096, 2160).Get(), 0), MF_E_INVALIDTYPE);
    EXPECT_EQ(t10->SetInputType(0, CameraType(k10mf.inputSubtype, 4095, 2160).Get(), 0), S_OK);
    ComPtr<IMFTransform> t8 = NewTransform(k8mf.clsid);
    ASSERT_TRUE(t8);
    // Frame sizes whose byte counts overflow 32 bits.
    EXPECT_EQ(t8->SetInputType(0, CameraType(k8mf.inputSubtype, 65536, 65536).Get(), 0), MF_E_INVALIDMEDIATYPE);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. 40000 * 40000 = 1,600,000,000 still
    // fits, but at two bytes a pixel it becomes 3,200,000,000, above the signed 32-bit maximum of
    // 2,147,483,647.
    EXPECT_EQ(t8->SetInputType(0, CameraType(k8mf.inputSubtype, 40000, 40000).Get(), 0), MF_E_INVALIDMEDIATYPE);
    MFT_INPUT_STREAM_INFO info = {};
    ASSERT_EQ(t8->GetInputStreamInfo(0, &info), S_OK);
    // The refused types left no input size behind.
    EXPECT_EQ(info.cbSize, 0u);
    // With the output type set, only a type equal to it is taken as input.
    ComPtr<IMFMediaType> yuy2 = CameraType(MFVideoFormat_YUY2, 16, 8);
    EXPECT_EQ(t8->SetOutputType(0, yuy2.Get(), 0), S_OK);
    EXPECT_EQ(t8->SetInputType(0, CameraType(k8mf.inputSubtype, 16, 8).Get(), 0), MF_E_INVALIDMEDIATYPE);
    EXPECT_EQ(t8->SetInputType(0, yuy2.Get(), 0), S_OK);
    ComPtr<IMFMediaType> offered;
    // Once the output type is set, index 3 is still answered, though the list of a fresh transform
    // ends before index 2.
    EXPECT_EQ(t8->GetInputAvailableType(0, 3, offered.Put()), S_OK);
    ComPtr<IMFTransform> fresh = NewTransform(k8mf.clsid);
    GUID subtype = {};
    ASSERT_EQ(fresh->GetInputAvailableType(0, 1, offered.Put()), S_OK);
    offered->GetGUID(MF_MT_SUBTYPE, &subtype);
    EXPECT_EQ(subtype, k8mf.inputSubtype);
    EXPECT_EQ(fresh->GetInputAvailableType(0, 2, offered.Put()), MF_E_NO_MORE_TYPES);
}

// Relies on the registration done before the first test. Entries are counted, so a missing or a
// duplicate one changes the total of 2.
TEST_F(BayerTransforms, RegisteredInTheVideoEffectCategory) {
    IMFActivate** activates = nullptr;
    UINT32 count = 0;
    ASSERT_EQ(MFTEnumEx(MFT_CATEGORY_VIDEO_EFFECT, MFT_ENUM_FLAG_ALL, nullptr, nullptr, &activates, &count), S_OK);
    int found = 0;
    for (UINT32 i = 0; i < count; ++i) {
        GUID clsid = {};
        if (SUCCEEDED(activates[i]->GetGUID(MFT_TRANSFORM_CLSID_Attribute, &clsid)) &&
            (clsid == CLSID_mosaic8mf || clsid == CLSID_mosaic10mf)) {
            ++found;
        }
        // The caller owns each activation object as well as the array, so every entry is released,
        // matching or not, before the array is freed.
        activates[i]->Release();
    }
    CoTaskMemFree(activates);
    EXPECT_EQ(found, 2);
}

TEST_F(BayerTransforms, RegistrationFailureIsReported) {
    // HKEY_CLASSES_ROOT seen through a volatile key, under which no lasting key can be made.
    HKEY volatileKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OstrelBayerVolatile", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    // The override holds for the whole process, so class lookups in later tests would fail if it
    // stayed. Results are therefore only collected in the loop and checked after the cleanup.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, volatileKey), ERROR_SUCCESS);
    HRESULT results[2] = {};
    int i = 0;
    for (const MfLibrary& lib : {k8mf, k10mf}) {
        results[i++] = CallServerEntry(lib.dll, "DllRegisterServer");
    }
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(volatileKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OstrelBayerVolatile");
    EXPECT_TRUE(FAILED(results[0])) << std::hex << results[0];
    EXPECT_TRUE(FAILED(results[1])) << std::hex << results[1];
}

TEST_F(BayerTransforms, ServerEntryPoints) {
    typedef HRESULT(STDAPICALLTYPE * GetClassObjectEntry)(REFCLSID, REFIID, void**);
    for (const MfLibrary& lib : {k8mf, k10mf}) {
        auto get = DllEntry<GetClassObjectEntry>(lib.dll, "DllGetClassObject");
        ComPtr<IClassFactory> factory;
        // A class identifier that this library does not serve.
        EXPECT_EQ(get(CLSID_BayerFilter, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
        ASSERT_EQ(get(lib.clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
        EXPECT_TRUE(OffersInterfaces(factory.Get(), {IID_IUnknown, IID_IClassFactory}, {IID_IMFTransform}));
        ComPtr<IUnknown> object;
        // Any non-null outer object must be refused; the factory merely serves as one at hand.
        EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.Get()), IID_IUnknown, object.PutVoid()),
                  CLASS_E_NOAGGREGATION);
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, unknown.PutVoid()), E_NOINTERFACE);
        auto canUnload = DllEntry<ServerEntryFn>(lib.dll, "DllCanUnloadNow");
        EXPECT_EQ(canUnload(), S_FALSE);  // the factory is alive
        // Released here rather than at the end of the scope, so that the next call sees the
        // library without its factory. Objects still alive from earlier steps could also keep it
        // from answering S_OK.
        factory.Reset();
        EXPECT_EQ(canUnload(), S_OK);
    }
}
