// The transform a recording inserts between the reader and the sink, the frame-rate converter's
// description from 150 fps on, and the attribute copy the MP4 set-up shares.
#include <mferror.h>

#include "CMFSourceReader.h"
#include "bayer_filters/bayer_filters.h"
#include "guarded.h"
#include "mf_guid.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "record_rules.h"
#include "step_failed.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
namespace {

using mfgrab::CaptureTransform;
using ostrel::ComPtr;

// {2F3DBC05-C011-4A8F-B264-E42E35C67BF4}: the outside grey-scale transform.
const CLSID CLSID_monomf = {0x2F3DBC05, 0xC011, 0x4A8F, {0xB2, 0x64, 0xE4, 0x2E, 0x35, 0xC6, 0x7B, 0xF4}};
// {2F3EBC05-C011-4A8F-B264-E42E35C67BF4}: the outside 16-bit transform.
const CLSID CLSID_SixteenBitTransform = {0x2F3EBC05, 0xC011, 0x4A8F, {0xB2, 0x64, 0xE4, 0x2E, 0x35, 0xC6, 0x7B, 0xF4}};
// {01F36CE2-0907-4D8B-979D-F151BE91C883}: the system's Frame Rate Converter DSP.
const CLSID CLSID_FrameRateConverter = {0x01F36CE2, 0x0907, 0x4D8B, {0x97, 0x9D, 0xF1, 0x51, 0xBE, 0x91, 0xC8, 0x83}};

// One row for each transform that is created from a class ID. createFailed is the log text for a
// failed CoCreateInstance, which ConfigureForCapture hands to StepFailed together with the result.
struct TransformClass {
    CaptureTransform kind;
    const CLSID* clsid;
    const wchar_t* createFailed;
};
// PassThrough, None and MjpegDecoder have no row, because ConfigureForCapture deals with them
// before it looks here. Another kind that is created by class ID needs its row in this table,
// since the entry found is used without a null test.
const TransformClass kTransformClasses[] = {
    {CaptureTransform::Mosaic10, &ostrel::bayer::CLSID_mosaic10mf,
     L"InitializeSourceReader : CoCreateInstance CLSID_mosaic10mf failed 0x%x %d\r\n"},
    {CaptureTransform::SixteenBit, &CLSID_SixteenBitTransform,
     L"InitializeSourceReader : CoCreateInstance CLSID_mosaic10mf failed 0x%x %d\r\n"},
    {CaptureTransform::Mono, &CLSID_monomf, L"InitializeSourceReader : CoCreateInstance CLSID_monomf failed 0x%x %d\r\n"},
    {CaptureTransform::Mosaic8, &ostrel::bayer::CLSID_mosaic8mf,
     L"InitializeSourceReader : CoCreateInstance CLSID_BY8TransformFilter failed 0x%x %d\r\n"},
};

// Returns a pointer into the constant table, so it stays valid for good, or null for a kind
// without a row.
const TransformClass* ClassOf(CaptureTransform kind) {
    for (const TransformClass& entry : kTransformClasses) {
        if (entry.kind == kind) return &entry;
    }
    return nullptr;
}


}  // namespace

// Reads size and subtype from m_pVideoMediaType, lets ChooseCaptureTransform pick the transform,
// creates it and then describes its input and output. Success doesn't mean that a transform
// exists: the pass-through path and a missing MJPEG decoder both return the success of the subtype
// read with m_pTransform empty.
HRESULT CMFSourceReader::ConfigureForCapture() {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    return mfgrab::Guarded(L"SourceReader::ConfigureForPreview Exception\r\n", E_FAIL, [&]() -> HRESULT {
        Lock lock(m_critSec);
        // The size is one 64-bit attribute, width in the upper half and height in the lower, which
        // this call splits into the two members.
        HRESULT hr = MFGetAttributeSize(m_pVideoMediaType.Get(), MF_MT_FRAME_SIZE, &m_uFrameWidth, &m_uFrameHeight);
        if (StepFailed(hr, L"InitializeSourceReader : GetFrameSize failed 0x%x %d\r\n")) return hr;
        LOG(L"InitializeSourceReader : Current W %d H %d\r\n", m_uFrameWidth, m_uFrameHeight);
        hr = m_pVideoMediaType->GetGUID(MF_MT_SUBTYPE, &m_GuidVideoFormat);
        if (FAILED(hr)) return hr;
        // Drops the transform of an earlier set-up here, before the branches, so that the paths
        // that create none don't leave an old one in place.
        m_pTransform.Reset();
        m_GuidOutputFormat = MFVideoFormat_YUY2;

        const mfgrab::Guid subtype = ToGuid(m_GuidVideoFormat);
        mfgrab::CaptureCameras cameras;
        // The device look-ups run for Y16 alone, as ChooseCaptureTransform reads the camera flags
        // for no other subtype.
        if (subtype == mfgrab::kSubtypeY16) {
            auto is = [this](CameraEnum type) { return IsVidDeviceFound(ostrel::kCameraPidTable[type]) != FALSE; };
            cameras.nephrite = is(CameraNephrite);
            // A nephrite camera skips the family look-ups, so the two flags are never both set.
            cameras.sixteenBitFamily = !cameras.nephrite && (is(CameraFluorite) || is(CameraEnstatite) ||
                                                             is(CameraDiopside) || is(CameraDolomite) || is(CameraRealgar));
        }
        const CaptureTransform choice = mfgrab::ChooseCaptureTransform(subtype, cameras);
        if (choice == CaptureTransform::PassThrough) return hr;
        if (choice == CaptureTransform::None) {
            // With no transform to insert, the camera's type itself is configured for rendering,
            // and that result is the method's result.
            hr = ConfigureMediaTypeForRendering(m_pVideoMediaType.Get());
            StepFailed(hr, L"InitializeSourceReader : ConfigureMediaTypeForRendering failed 0x%x %d\r\n");
            return hr;
        }
        if (choice == CaptureTransform::MjpegDecoder) {
            m_pTransform.Attach(EnumDecoderMFT());
            if (!m_pTransform) {
                // Recorded without a decoder: nothing else is configured.
                LOG(L"InitializeSourceReader : EnumDecoderMFT failed\r\n");
                return hr;
            }
        } else {
            const TransformClass* entry = ClassOf(choice);
            ComPtr<IUnknown> unknown;
            // Needs COM initialised on the calling thread. The object is first asked for as
            // IUnknown and then queried for IMFTransform, so the log tells a class that can't be
            // created from one that lacks the interface.
            hr = CoCreateInstance(*entry->clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                  unknown.PutVoid());
            if (StepFailed(hr, entry->createFailed)) return hr;
            hr = unknown->QueryInterface(IID_IMFTransform, m_pTransform.PutVoid());
            if (StepFailed(hr, L"InitializeSourceReader : Transform query failed 0x%x %d\r\n")) return hr;
        }

        // The type from which both sides of the recording transform are described: the camera's
        // own, unless the converter below supplies one with the converted rate.
        IMFMediaType* described = m_pVideoMediaType.Get();
        if (mfgrab::UsesFrameRateConverter(m_ObjVideoFormat->uFrameRate)) {
            m_pFrameRateConvTransform.Reset();
            hr = CoCreateInstance(CLSID_FrameRateConverter, nullptr, CLSCTX_INPROC_SERVER, IID_IMFTransform,
                                  m_pFrameRateConvTransform.PutVoid());
            if (StepFailed(hr, L"ConfigureFrameRateConvMediaType::CoCreateInstance FrameRateConvertDmo failed 0x%x %d\r\n"))
                return hr;
            // Both members must be set before the call below, which writes them into the new type
            // as its frame rate.
            m_uFrameRateNumerator = mfgrab::kConvertedRateNumerator;
            m_uFrameRateDenominator = mfgrab::kConvertedRateDenominator;
            StepFailed(ConfigureFrameRateConvMediaType(m_pVideoMediaType.Get()),
                       L"InitializeSourceReader : ConfigureFrameRateConvMediaType failed 0x%x %d\r\n");
            // A description that could not be built leaves no type: the transform is then
            // described by the camera's own type, as the converter's failures stop nothing.
            if (m_pFrameRateConvOutType) described = m_pFrameRateConvOutType.Get();
        }
        // The input is described before the output, and a failure here skips the output.
        // m_pTransform keeps the created transform in either case of failure, so the result is
        // what tells the caller.
        hr = ConfigureTransformInputMediaType(described);
        if (StepFailed(hr, L"InitializeSourceReader : ConfigureTransformInputMediaType failed 0x%x %d\r\n")) return hr;
        hr = ConfigureTransformOutputMediaType(described, m_GuidOutputFormat);
        StepFailed(hr, L"InitializeSourceReader : ConfigureTransformOutputMediaType failed 0x%x %d\r\n");
        return hr;
    });
}

// Builds a type that takes subtype, frame size and interlace mode from the given type but its rate
// from m_uFrameRateNumerator and m_uFrameRateDenominator, then offers both types to the converter.
// The converter and the two rate members must be set beforehand. It takes no lock itself;
// ConfigureForCapture calls it with m_critSec held.
HRESULT CMFSourceReader::ConfigureFrameRateConvMediaType(IMFMediaType* type) {
    if (!m_pSrcReader || !m_pSource || !type || !m_pFrameRateConvTransform) return MF_E_NOT_INITIALIZED;
    return mfgrab::Guarded(L"SourceReader::ConfigureFrameRateConvMediaType Exception\r\n", E_FAIL, [&]() -> HRESULT {
        // Cleared first, so that an early return leaves null, which ConfigureForCapture takes as
        // the sign to keep the camera's type.
        m_pFrameRateConvOutType.Reset();
        // Filled as a local and stored in the member once complete, so a half-built type never
        // shows there.
        ComPtr<IMFMediaType> out;
        HRESULT hr = MFCreateMediaType(out.Put());
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType::MFCreateMediaType failed 0x%x %d\r\n")) return hr;
        hr = out->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType::Set MajorType failed 0x%x %d\r\n")) return hr;
        hr = CopyAttribute(type, out.Get(), MF_MT_SUBTYPE);
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType::Set subtype CopyAttribute failed 0x%x %d\r\n")) return hr;
        hr = CopyAttribute(type, out.Get(), MF_MT_FRAME_SIZE);
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType::Set FrameSize CopyAttribute failed 0x%x %d\r\n")) return hr;
        hr = MFSetAttributeRatio(out.Get(), MF_MT_FRAME_RATE, m_uFrameRateNumerator, m_uFrameRateDenominator);
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType:: Set FrameRate failed 0x%x %d\r\n")) return hr;
        // CopyAttribute counts a missing attribute as success, so a camera type without an
        // interlace mode gives a description without one rather than an error.
        hr = CopyAttribute(type, out.Get(), MF_MT_INTERLACE_MODE);
        if (StepFailed(hr, L"ConfigureFrameRateConvMediaType:: Set InterlaceMode CopyAttribute failed 0x%x %d\r\n"))
            return hr;
        // The description is kept whether or not the converter takes it.
        m_pFrameRateConvOutType = out;
        // Stream 0 with flags 0 sets the type instead of just testing it. A refusal is logged and
        // the output type is still tried, so the returned value speaks for SetOutputType alone.
        StepFailed(m_pFrameRateConvTransform->SetInputType(0, type, 0),
                   L"ConfigureFrameRateConvMediaType::SetInputType failed 0x%x %d\r\n");
        hr = m_pFrameRateConvTransform->SetOutputType(0, out.Get(), 0);
        StepFailed(hr, L"ConfigureFrameRateConvMediaType::SetOutputType failed 0x%x %d\r\n");
        return hr;
    });
}

// Copies one attribute of whatever kind through a PROPVARIANT, so the same call serves the
// subtype, a GUID, and the frame size, a 64-bit number. When the source lacks the key, the result
// is S_OK and the destination keeps what it had.
HRESULT CMFSourceReader::CopyAttribute(IMFAttributes* source, IMFAttributes* destination, REFGUID key) {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    if (!source || !destination) return E_POINTER;
    return mfgrab::Guarded(L"SourceReader::CopyAttribute Exception\r\n", E_FAIL, [&]() -> HRESULT {
        PROPVARIANT value;
        // Makes the value empty, so that PropVariantClear below has nothing to free if GetItem
        // fails.
        PropVariantInit(&value);
        HRESULT hr = source->GetItem(key, &value);
        if (SUCCEEDED(hr)) {
            hr = destination->SetItem(key, value);
        } else if (hr == MF_E_ATTRIBUTENOTFOUND) {
            hr = S_OK;
        }
        // GetItem hands out a copy that the caller must free, and SetItem stores its own, so
        // clearing here doesn't touch the destination.
        PropVariantClear(&value);
        return hr;
    });
}

}  // namespace SourceReaderTechnique
