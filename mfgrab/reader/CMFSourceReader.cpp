/*
 * Runs a camera preview on Media Foundation's source reader, from choosing the device to releasing
 * it. A start activates a capture device, opens an asynchronous reader on it, settles the media
 * type, prepares the decoder or renderer that the subtype calls for, and then requests the first
 * sample. The held format in m_ObjVideoFormat steers this: it has to be filled before the start,
 * which otherwise keeps the camera's current type. Two routes undo the work: ReleaseFailedStart
 * after a start that did not reach streaming, and DeInitSourceReader after one that did. m_critSec
 * covers configuration and release, while the H.264 decoding thread is ended outside it.
 */
#include "CMFSourceReader.h"

#include <mferror.h>

#include <new>

#include "activate_list.h"
#include "guarded.h"
#include "h264_decoder_port.h"
#include "library_state.h"
#include "mf_guid.h"
#include "mf_seams.h"
#include "ostrel_sdk/mf_declarations.h"
#include "reader_rules.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
namespace {

using mfgrab::Guarded;
using ostrel::ComPtr;
using ostrel::CoTaskMemPtr;

// Media Foundation packs width and height into one 64-bit attribute, which this call splits. A
// type without the attribute gives a failure code, so callers check the result before they use the
// numbers.
HRESULT GetFrameSize(IMFMediaType* type, UINT32* width, UINT32* height) {
    return MFGetAttributeSize(type, MF_MT_FRAME_SIZE, width, height);
}
// Serves both the frame rate and the pixel aspect ratio, which are stored as a packed numerator
// and denominator. A rate of 29.97 frames usually arrives as 30000 and 1001, so callers get the
// two parts and not a rounded number.
HRESULT GetRatio(IMFMediaType* type, REFGUID key, UINT32* numerator, UINT32* denominator) {
    return MFGetAttributeRatio(type, key, numerator, denominator);
}

// Carries over the subtype, size and rate, the four values the reader rules compare. The device
// path stays out, so two records for different cameras can give the same held format.
mfgrab::HeldFormat HeldOf(const DeviceProperty& p) {
    return mfgrab::HeldFormat{ToGuid(p.guidSubtype), p.uWidth, p.uHeight, p.uFrameRate};
}

// The held format with no format chosen: the camera's current one is kept at the next start.
void ForgetHeldFormat(DeviceProperty* held) {
    // The device path in the record is left alone; the next device selection overwrites it.
    held->uWidth = held->uHeight = held->uFrameRate = 0;
    held->guidSubtype = MFVideoFormat_Base;
}

}  // namespace

// Builds the object in two steps because the constructor cannot report a failed allocation. The
// caller gets nullptr when either allocation fails. In the second case the half-built object goes
// through its own Release, so the destructor path has to cope with a null m_ObjVideoFormat.
CMFSourceReader* CMFSourceReader::CreateInstance(HWND window) {
    CMFSourceReader* object = new (std::nothrow) CMFSourceReader(window);
    if (!object) return nullptr;
    object->m_ObjVideoFormat.reset(new (std::nothrow) DeviceProperty());
    if (!object->m_ObjVideoFormat) {
        object->Release();
        return nullptr;
    }
    // This subtype is the same mark ForgetHeldFormat writes, so a new object and a torn-down one
    // both start from the camera's current format.
    object->m_ObjVideoFormat->guidSubtype = MFVideoFormat_Base;
    // The Bayer settings stay: the host makes a new object for each recording and sends them to
    // it, and the set-up that follows uses them.
    return object;
}

// Both window slots begin with the same handle but serve different users: slot 0 receives the
// posted messages and the rendering device, slot 1 is handed to the H.264 decoder.
CMFSourceReader::CMFSourceReader(HWND window)
    : m_SourceReaderState(mfgrab::kNoSourceReaderState), m_hwndHost{window, window} {
    // The renderer needs its Direct3D factory before StartPreview calls CreateDevice, so it is set
    // while the object is built.
    m_Renderer.SetDirect3DFactory(CurrentSeams().direct3DCreate);
}

CMFSourceReader::~CMFSourceReader() {
    // An exception that left a destructor would end the process, so the whole clean-up runs inside
    // the guard.
    Guarded(L"SourceReader::~CMFSourceReader Exception\r\n", [this] {
        LOG(L"SourceReader Destructor ++\r\n");
        // The teardown resets the held format, so it runs before the held format is freed.
        LOG(L"DeInitSourceReader in destructor\r\n");
        DeInitSourceReader();
        m_ObjVideoFormat.reset();
        // Whatever a failed start left behind goes with the object; the camera is closed.
        ReleaseFailedStart();
        // DeInitSourceReader releases the device only while m_bWriterStarted is set. An object
        // that just previewed still has its device at this point, and it goes here.
        m_Renderer.ReleaseDevice();
        LOG(L"SourceReader Destructor --\r\n");
    });
}

// Goes by the subtype that ConfigureForPreviewLocked read from the media type, not by the held
// format. Choosing H.264 through CMFSetCamProperty therefore changes the answer only once a start
// has configured it.
bool CMFSourceReader::IsH264() const { return IsEqualGUID(m_GuidVideoFormat, MFVideoFormat_H264) != 0; }

// Leaves the outputs untouched when there is no media type yet, so callers should initialise them.
// Width and height are filled as a pair: passing just one of the two pointers gets neither.
// Failures of the attribute reads are not reported.
void CMFSourceReader::ReadCurrentType(UINT32* width, UINT32* height, GUID* subtype) const {
    if (!m_pVideoMediaType) return;
    if (subtype) m_pVideoMediaType->GetGUID(MF_MT_SUBTYPE, subtype);
    if (width && height) GetFrameSize(m_pVideoMediaType.Get(), width, height);
}

// Reading also resets, so each call gives the frames counted since the one before: after 45
// counted frames the first call returns 45, and a second call straight after it returns 0. The
// teardown zeroes the same counter.
UINT32 CMFSourceReader::TakeDrawnFrameCount() {
    const UINT32 count = m_uDrawnFrames;
    m_uDrawnFrames = 0;
    return count;
}

// Posting returns without waiting for the window's thread, so a caller that holds the lock is not
// stuck behind it. The result travels in wParam and is sign-extended in a 64-bit process:
// 0x80004005 becomes 0xFFFFFFFF80004005, so the receiver has to cast it back to HRESULT.
void CMFSourceReader::PostNotify(HRESULT hr) {
    PostMessageW(m_hwndHost[0], WM_SOURCEREADER_NOTIFY, static_cast<WPARAM>(hr), 0);
}
// A zero high word and a zero lParam make the message look like a menu choice with this id, so the
// window can treat it with its ordinary command handling.
void CMFSourceReader::PostCommand(UINT id) { PostMessageW(m_hwndHost[0], WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// --- preview start -----------------------------------------------------------------------
HRESULT CMFSourceReader::InitializeSourcePreview(const wchar_t* devicePath) {
    const HRESULT hr = StartPreview(devicePath);
    // A start that failed part-way does not stream, so no teardown would release what it
    // opened; the reader (which holds this object as its callback) and the camera go now.
    if (FAILED(hr) && !m_bStreaming) ReleaseFailedStart();
    return hr;
}

// Undoes a partial start at whatever step it stopped: a member that was not reached is null and is
// skipped, and a second run finds nothing more to close. The held format and the rendering device
// are not touched here.
void CMFSourceReader::ReleaseFailedStart() {
    Lock lock(m_critSec);
    m_Renderer.ClearVideoType();
    m_pTransform.Reset();
    // Releasing the reader also drops its callback reference to this object. Without that step the
    // object and the reader would keep each other alive.
    m_pSrcReader.Reset();
    if (m_pSource) m_pSource->Shutdown();
    m_pSource.Reset();
    if (m_hEvent) CloseHandle(m_hEvent);
    m_hEvent = nullptr;
}

// Runs the start in a fixed order: event, rendering device, camera, reader, stream selection,
// media type, decoder or renderer, first sample. Later steps use what earlier ones stored in
// members. Failures come back as plain E_FAIL, so the precise code is found only in the log.
HRESULT CMFSourceReader::StartPreview(const wchar_t* devicePath) {
    m_bRenderFrames = TRUE;
    mfgrab::CopyDevicePath(g_tzDevicePath, kMaxDevicePath, devicePath);
    LOG(L"InitializeSourcePreview 1\r\n");

    // An auto-reset event that starts unsignalled: one SetEvent lets one wait through and the
    // event then clears itself. The teardown signals it before ending the decoding thread.
    m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hEvent) {
        LOG(L"InitializeSourcePreview::CreateEvent failed 0x%x %d \r\n", HRESULT_FROM_WIN32(GetLastError()),
            GetLastError());
    }
    LOG(L"InitializeSourcePreview 2\r\n");
    // A failed device is logged and the start goes on; the next step reuses hr.
    HRESULT hr = m_Renderer.CreateDevice(m_hwndHost[0]);
    if (FAILED(hr)) {
        LOG(L"InitializeSourcePreview::CreateDevice failed 0x%x %d \r\n", hr, GetLastError());
    } else {
        LOG(L"InitializeSourcePreview::CreateDevice success \r\n");
    }
    LOG(L"InitializeSourcePreview 3\r\n");
    // A failure is not returned at this point. Without a source InitializeSourceReader answers
    // MF_E_NOT_INITIALIZED, and that ends the start.
    hr = SelectVideoCaptureDevice(devicePath, m_pSource.Put());
    if (FAILED(hr)) LOG(L"InitializeSourcePreview::SelectVideoCaptureDevice failed 0x%x %d \r\n", hr, GetLastError());
    LOG(L"InitializeSourcePreview 4\r\n");
    hr = InitializeSourceReader();
    if (FAILED(hr)) {
        LOG(L"InitializeSourcePreview::InitializeSourceReader failed 0x%x %d \r\n", hr, GetLastError());
        return E_FAIL;
    }
    // An exception inside InitializeSourceReader can leave its result at an earlier success, for
    // instance from setting the callback. The pointer is tested as well, because everything below
    // dereferences it.
    if (!m_pSrcReader) return E_FAIL;
    LOG(L"InitializeSourcePreview 5\r\n");
    // Index 0 pairs with 1, and any other index pairs with 0. The other stream is switched off
    // because the sample request further down asks for any stream and would otherwise return its
    // samples too. A camera with a single stream refuses the call for the missing one; that is
    // logged and the start continues.
    const DWORD other = m_StreamIndex == 0 ? 1 : 0;
    if (FAILED(m_pSrcReader->SetStreamSelection(other, FALSE)))
        LOG(L"InitializeSourcePreview::SetStreamSelection 0 Failed \r\n");
    if (FAILED(m_pSrcReader->SetStreamSelection(m_StreamIndex, TRUE)))
        LOG(L"InitializeSourcePreview::SetStreamSelection  1 Failed \r\n");
    BOOL selected = FALSE;
    if (FAILED(m_pSrcReader->GetStreamSelection(MF_SOURCE_READER_FIRST_VIDEO_STREAM, &selected)))
        LOG(L"InitializeSourcePreview::SetStreamSelection  1 Failed \r\n");
    LOG(L"InitializeSourcePreview 6\r\n");

    // Fetched before the format is decided, because the default branch reads the numbers into
    // other members but does not set m_pVideoMediaType, which ConfigureForPreview needs. When a
    // format was chosen, MakeNativeTypeCurrent replaces this type.
    hr = m_pSrcReader->GetCurrentMediaType(m_StreamIndex, m_pVideoMediaType.Put());
    if (FAILED(hr)) return E_FAIL;
    if (mfgrab::IsNoFormatChosen(HeldOf(*m_ObjVideoFormat))) {
        hr = GetDefaultResolution(m_StreamIndex);
        if (FAILED(hr)) {
            LOG(L"InitializeSourcePreview::GetDefaultResolution failed 0x%x %d \r\n", hr, GetLastError());
            return E_FAIL;
        }
    } else {
        hr = SetVideoCaptureMediaType();
        if (FAILED(hr)) {
            LOG(L"InitializeSourcePreview::SetVideoCaptureMediaType failed 0x%x %d \r\n", hr, GetLastError());
            return E_FAIL;
        }
    }
    LOG(L"InitializeSourcePreview:: Width = %d , height = %d , FrameRate = %d  Bitrate is %d  \r\n",
        m_ObjVideoFormat->uWidth, m_ObjVideoFormat->uHeight, m_ObjVideoFormat->uFrameRate, 0);
    hr = ConfigureForPreview();
    if (FAILED(hr)) {
        LOG(L"InitializeSourcePreview : ConfigureForPreview failed 0x%x %d\r\n", hr, GetLastError());
        return E_FAIL;
    }
    LOG(L"InitializeSourcePreview::ConfigureForPreview success \r\n");
    LOG(L"InitializeSourcePreview : calling readsample\r\n");
    // The reader has a callback, and in that mode the four output pointers must be null. The call
    // only queues a request, and the sample arrives through the callback. One request yields one
    // answer, so the preview continues only as long as further requests follow.
    hr = m_pSrcReader->ReadSample(MF_SOURCE_READER_ANY_STREAM, 0, nullptr, nullptr, nullptr, nullptr);
    if (FAILED(hr)) {
        LOG(L"InitializeSourcePreview : ReadSample 0x%x %d\r\n", hr, GetLastError());
        return E_FAIL;
    }
    // From here on DeInitSourceReader is responsible for the release, since its main block tests
    // this flag.
    m_bStreaming = TRUE;
    m_SourceReaderState = SOURCEREADER_PREVIEW_STARTED;
    LOG(L"InitializeSourcePreview::m_SourceReaderState is %d\r\n", m_SourceReaderState);
    // The window hears about a start only when it succeeded; a failed one is known from the return
    // value alone.
    PostNotify(hr);
    return S_OK;
}

// Turns a device path into an activated media source by comparing it with the symbolic link of
// each capture device until one matches. An empty device list gives E_FAIL, as does an exception.
HRESULT CMFSourceReader::SelectVideoCaptureDevice(const wchar_t* devicePath, IMFMediaSource** source) {
    return Guarded(L"SourceReader::SelectVideoCaptureDevice Exception\r\n", E_FAIL, [&]() -> HRESULT {
        mfgrab::CopyDevicePath(m_ObjVideoFormat->tzVideoDevicePath, kMaxDevicePath, devicePath);
        LOG(L"SelectVideoCaptureDevice::DevPath : %s\r\n", m_ObjVideoFormat->tzVideoDevicePath);
        ComPtr<IMFAttributes> attributes;
        HRESULT hr = MFCreateAttributes(attributes.Put(), 1);
        if (FAILED(hr)) {
            LOG(L"SelectVideoCaptureDevice::MFCreateAttributes failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        // Media Foundation needs the source type to enumerate at all; this value limits the list
        // to video capture devices and leaves microphones out.
        hr = attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
        if (FAILED(hr)) {
            LOG(L"SelectVideoCaptureDevice::SetGUID VIDCAP failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        ActivateList devices;
        hr = CurrentSeams().enumDeviceSources(attributes.Get(), devices.PutItems(), devices.PutCount());
        if (FAILED(hr)) {
            LOG(L"SelectVideoCaptureDevice::MFEnumDeviceSources failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        const UINT32 count = devices.Count();
        LOG(L"SelectVideoCaptureDevice::MFEnumDeviceSources  %d\r\n", count);
        // Stays 0 unless a link matches, which makes the first device the fallback. With three
        // devices and a match on the last, chosen becomes 2. With none at all the loop does not
        // run, and the count is tested before devices[chosen] is used.
        UINT32 chosen = 0;
        for (UINT32 i = 0; i < count; ++i) {
            // Declared inside the loop so that each string, which the callee allocates with the
            // COM task allocator, is freed before the next device is asked.
            CoTaskMemPtr<wchar_t> link;
            UINT32 length = 0;
            hr = devices[i]->GetAllocatedString(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK, link.Put(),
                                                &length);
            if (FAILED(hr)) {
                LOG(L"SelectVideoCaptureDevice::GetAllocatedString failed 0x%x %d\r\n", hr, GetLastError());
                return hr;
            }
            if (mfgrab::DevicePathMatchesLink(devicePath, link.Get())) {
                chosen = i;
                LOG(L"comparision success \r\n");
                break;
            }
            LOG(L"comparision failed \r\n");
        }
        // No match: the first device of the system.
        if (count == 0) return E_FAIL;
        LOG(L"SelectVideoCaptureDevice::iSelectedVidCaptureDev %d\r\n", chosen);
        CoTaskMemPtr<wchar_t> link;
        UINT32 length = 0;
        if (SUCCEEDED(devices[chosen]->GetAllocatedString(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK,
                                                          link.Put(), &length))) {
            // The record held the requested path until now. After a fallback that would name the
            // wrong camera, so the link of the device really used replaces it. If the link cannot
            // be read, the requested path remains.
            mfgrab::CopyDevicePath(m_ObjVideoFormat->tzVideoDevicePath, kMaxDevicePath, link.Get());
        }
        // IMFMediaSourceEx derives from IMFMediaSource, so the pointer fits the caller's slot
        // whichever of the two interfaces was obtained.
        hr = devices[chosen]->ActivateObject(ostrel_sdk::IID_IMFMediaSourceEx, reinterpret_cast<void**>(source));
        if (FAILED(hr)) {
            // Sources that are not IMFMediaSourceEx still serve the reader.
            hr = devices[chosen]->ActivateObject(IID_IMFMediaSource, reinterpret_cast<void**>(source));
        }
        if (FAILED(hr)) LOG(L"SelectVideoCaptureDevice::ActivateObject failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    });
}

// Creates the reader on the activated source and stores it in m_pSrcReader. The guarded block
// returns nothing and reports through the captured hr, so every early return inside it must have
// set hr first.
HRESULT CMFSourceReader::InitializeSourceReader() {
    if (!m_pSource) return MF_E_NOT_INITIALIZED;
    // {89A52C01-F282-48D2-B522-22E6AE633199}: cleared, as the device source expects from a reader.
    static const GUID kReaderAttribute = {0x89A52C01, 0xF282, 0x48D2, {0xB5, 0x22, 0x22, 0xE6, 0xAE, 0x63, 0x31, 0x99}};
    // An exception ends the step with the last result.
    HRESULT hr = S_OK;
    Guarded(L"InitializeSourceReader exception\r\n", [&] {
        ComPtr<IMFAttributes> attributes;
        hr = MFCreateAttributes(attributes.Put(), 1);
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : MFCreateAttributes failed 0x%x %d \r\n", hr, GetLastError());
            return;
        }
        // With converters disabled the reader hands over samples as the camera sends them, MJPG
        // and H.264 still compressed. Decoding is then up to the transform or the decoder port
        // that ConfigureForPreviewLocked sets up.
        hr = attributes->SetUINT32(MF_READWRITE_DISABLE_CONVERTERS, TRUE);
        if (SUCCEEDED(hr)) hr = attributes->SetUINT32(kReaderAttribute, 0);
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : SetUINT32 DisableConverters True failed 0x%x %d \r\n", hr, GetLastError());
            return;
        }
        // Setting a callback is what makes the reader asynchronous, and it has to happen at
        // creation. The reader then holds a reference to this object while the object holds the
        // reader, a cycle that ends when m_pSrcReader is reset.
        hr = attributes->SetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, static_cast<IMFSourceReaderCallback*>(this));
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : SetUnknown Reader Callback failed 0x%x %d \r\n", hr, GetLastError());
            return;
        }
        hr = CurrentSeams().createSourceReader(m_pSource.Get(), attributes.Get(), m_pSrcReader.Put());
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : MFCreateSourceReaderFromMediaSource failed 0x%x %d \r\n", hr,
                GetLastError());
        }
    });
    return hr;
}

// Takes over the format the camera is already set to, without changing anything on the reader.
// Size, rate, aspect ratio and subtype must all be readable; a type that lacks one of them fails
// the call.
HRESULT CMFSourceReader::GetDefaultResolution(DWORD streamIndex) {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    return Guarded(L"SourceReader::GetDefaulResolution Exception\r\n", E_FAIL, [&]() -> HRESULT {
        ComPtr<IMFMediaType> type;
        HRESULT hr = m_pSrcReader->GetCurrentMediaType(streamIndex, type.Put());
        if (FAILED(hr)) return hr;
        UINT32 width = 0, height = 0, num = 0, den = 0, parNum = 0, parDen = 0;
        GUID subtype{};
        hr = GetFrameSize(type.Get(), &width, &height);
        if (SUCCEEDED(hr)) hr = GetRatio(type.Get(), MF_MT_FRAME_RATE, &num, &den);
        if (SUCCEEDED(hr)) {
            hr = GetRatio(type.Get(), MF_MT_PIXEL_ASPECT_RATIO, &parNum, &parDen);
            if (FAILED(hr)) LOG(L"GetCurResolution :MFGetAttributeRatio aspect Ratio failed\r\n");
        }
        if (SUCCEEDED(hr)) hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
        if (FAILED(hr)) return hr;
        // Members are written only after all reads succeeded, so a failed read leaves the earlier
        // format whole instead of half replaced.
        m_uFrameWidth = width;
        m_uFrameHeight = height;
        m_uFrameRateNumerator = num;
        m_uFrameRateDenominator = den;
        m_uAspRatioNumerator = parNum;
        m_uAspRatioDenominator = parDen;
        // The held format now names a real one, which lets CurrentCameraProperties report it.
        m_ObjVideoFormat->guidSubtype = subtype;
        m_ObjVideoFormat->uWidth = width;
        m_ObjVideoFormat->uHeight = height;
        m_ObjVideoFormat->uFrameRate = mfgrab::WholeFrameRate(num, den);
        m_sourceReaderWaitTime = mfgrab::FrameWaitTime(num, m_sourceReaderWaitTime);
        return S_OK;
    });
}

// Walks the native types of the stream by index and makes the first one that fits the held format
// current. If the list ends without a fit, SetCurrentStillFormat is run, but MF_E_NO_MORE_TYPES is
// returned whatever its outcome, and StartPreview then fails.
HRESULT CMFSourceReader::SetVideoCaptureMediaType() {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    return Guarded(L"SourceReader::SetVideoCaptureMediaType Exception\r\n", E_FAIL, [&]() -> HRESULT {
        const mfgrab::HeldFormat held = HeldOf(*m_ObjVideoFormat);
        for (DWORD index = 0;; ++index) {
            ComPtr<IMFMediaType> type;
            HRESULT hr = m_pSrcReader->GetNativeMediaType(m_StreamIndex, index, type.Put());
            if (hr == MF_E_NO_MORE_TYPES) {
                SetCurrentStillFormat();
                return MF_E_NO_MORE_TYPES;
            }
            if (FAILED(hr)) {
                LOG(L"SetVideoCaptureMediaType::GetNativeMediaType failed 0x%x %d\r\n", hr, GetLastError());
                return hr;
            }
            mfgrab::NativeType native{};
            GUID subtype{};
            hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
            if (FAILED(hr)) {
                LOG(L"SetVideoCaptureMediaType:: MF_MT_SUBTYPE failed 0x%x %d\r\n", hr, GetLastError());
                return hr;
            }
            native.subtype = ToGuid(subtype);
            // Compared before size and rate are read, so an attribute missing from a type of
            // another subtype cannot end the walk. With YUY2 held, an MJPG type at index 0 is
            // passed over at this point.
            if (native.subtype != held.subtype) continue;
            hr = GetFrameSize(type.Get(), &native.width, &native.height);
            if (FAILED(hr)) {
                LOG(L"SetVideoCaptureMediaType::GetFrameSize failed 0x%x %d\r\n", hr, GetLastError());
                return hr;
            }
            hr = GetRatio(type.Get(), MF_MT_FRAME_RATE, &native.rateNumerator, &native.rateDenominator);
            if (FAILED(hr)) {
                LOG(L"SetVideoCaptureMediaType::MFGetAttributeRatio failed 0x%x %d\r\n", hr, GetLastError());
                return hr;
            }
            LOG(L"SetVideoCaptureMediaType::Frame rate %d  %d\r\n", native.rateNumerator, native.rateDenominator);
            if (!mfgrab::NativeTypeMatches(held, native)) continue;
            LOG(L"SetVideoCaptureMediaType::Frame size Width = %d  Height = %d\r\n", native.width, native.height);
            // The messages are passed along so that the shared step logs its failures under the
            // name of the method that called it.
            static const NativeTypeTexts kTexts = {L"SetVideoCaptureMediaType::SetStreamSelection failed 0x%x %d\r\n",
                                                   L"SetVideoCaptureMediaType::MFGetAttributeSize failed 0x%x %d\r\n",
                                                   L"SetVideoCaptureMediaType::SetCurrentMediaType failed 0x%x %d\r\n"};
            return MakeNativeTypeCurrent(index, kTexts);
        }
    });
}

// Shared last step of both format walks. The index must come from a walk over m_StreamIndex, and
// the reader must exist, which both callers check. The members are updated before the reader
// accepts the type, so after a failure they can already describe the refused one.
HRESULT CMFSourceReader::MakeNativeTypeCurrent(DWORD index, const NativeTypeTexts& texts) {
    m_dwNativeTypeIndex = index;
    HRESULT hr = m_pSrcReader->GetNativeMediaType(m_StreamIndex, index, m_pVideoMediaType.Put());
    if (FAILED(hr)) {
        LOG(texts.readFailed, hr, GetLastError());
        return hr;
    }
    hr = GetFrameSize(m_pVideoMediaType.Get(), &m_uFrameWidth, &m_uFrameHeight);
    if (FAILED(hr)) {
        LOG(texts.sizeFailed, hr, GetLastError());
        return hr;
    }
    // The second argument is reserved and must be null. An asynchronous reader refuses a type
    // change while sample requests are pending, so this belongs before the first ReadSample.
    hr = m_pSrcReader->SetCurrentMediaType(m_StreamIndex, nullptr, m_pVideoMediaType.Get());
    if (FAILED(hr)) LOG(texts.setFailed, hr, GetLastError());
    return hr;
}

// Matches on the subtype alone, ignoring size and rate. The loop ends only when a call fails, so
// even a walk that set a type returns MF_E_NO_MORE_TYPES at the end of the list. If the held
// subtype sits at indexes 1, 3 and 5, each is made current in turn and 5 remains.
HRESULT CMFSourceReader::SetCurrentStillFormat() {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    return Guarded(L"SourceReader::SetDefaulResolution Exception\r\n", E_FAIL, [&]() -> HRESULT {
        for (DWORD index = 0;; ++index) {
            ComPtr<IMFMediaType> type;
            HRESULT hr = m_pSrcReader->GetNativeMediaType(m_StreamIndex, index, type.Put());
            if (FAILED(hr)) {
                LOG(L"SetDefaultResolution : GetLastError() = %d %0x%x\r\n", GetLastError(), hr);
                return hr;
            }
            UINT32 width = 0, height = 0;
            GUID subtype{};
            hr = GetFrameSize(type.Get(), &width, &height);
            if (SUCCEEDED(hr)) hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
            if (FAILED(hr)) {
                LOG(L"SetDefaultResolution : GetLastError() = %d\r\n", GetLastError());
                return hr;
            }
            if (!IsEqualGUID(subtype, m_ObjVideoFormat->guidSubtype)) continue;
            static const NativeTypeTexts kTexts = {L"SetCurrentStillFormat::SetStreamSelection failed 0x%x %d\r\n",
                                                   L"SetCurrentStillFormat::MFGetAttributeSize failed 0x%x %d\r\n",
                                                   L"SetCurrentStillFormat::SetCurrentMediaType failed 0x%x %d\r\n"};
            // The walk goes on after a match: the last native type of the held subtype stays current.
            hr = MakeNativeTypeCurrent(index, kTexts);
            if (FAILED(hr)) return hr;
        }
    });
}

// Takes the lock around the real work and returns that work's result, not the teardown's. The
// decoder failure comes back through a separate flag because the teardown must wait until the lock
// is gone.
HRESULT CMFSourceReader::ConfigureForPreview() {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    bool decoderFailed = false;
    const HRESULT hr = Guarded(L"SourceReader::ConfigureForPreview Exception\r\n", E_FAIL, [&] {
        Lock lock(m_critSec);
        return ConfigureForPreviewLocked(&decoderFailed);
    });
    // The teardown ends the decoding thread before it takes the lock, so it runs outside it.
    if (decoderFailed) DeInitSourceReader();
    return hr;
}

// The caller must hold m_critSec and have set m_pVideoMediaType. MJPG gets a decoder transform
// with YUY2 output, H.264 goes to the decoder port with its own thread, and YUY2 is set up
// directly for rendering. Other subtypes succeed with nothing configured. Only the H.264 branch
// raises decoderFailed.
HRESULT CMFSourceReader::ConfigureForPreviewLocked(bool* decoderFailed) {
    HRESULT hr = GetFrameSize(m_pVideoMediaType.Get(), &m_uFrameWidth, &m_uFrameHeight);
    LOG(L"GetFrameSize::Configure For Preview %d, %d\r\n", m_uFrameWidth, m_uFrameHeight);
    if (FAILED(hr)) {
        LOG(L"InitializeSourceReader : GetFrameSize failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    hr = m_pVideoMediaType->GetGUID(MF_MT_SUBTYPE, &m_GuidVideoFormat);
    if (FAILED(hr)) return hr;
    // Dropped before the branches, so that a decoder from an earlier MJPG preview does not stay
    // behind when the new type is YUY2 or H.264.
    m_pTransform.Reset();
    m_GuidOutputFormat = MFVideoFormat_YUY2;
    if (IsEqualGUID(m_GuidVideoFormat, MFVideoFormat_MJPG)) {
        // Attach takes over the returned reference without adding one.
        m_pTransform.Attach(EnumDecoderMFT());
        if (!m_pTransform) {
            // Without a decoder the preview starts and its first frame stops the loop.
            LOG(L"InitializeSourceReader : EnumDecoderMFT failed\r\n");
            return S_OK;
        }
        ComPtr<IMFAttributes> attributes;
        // Transforms may have no attribute store, so this part is optional. An asynchronous
        // transform refuses to work until it is unlocked, and low latency asks the decoder not to
        // hold frames back. Refusals are only logged.
        if (SUCCEEDED(m_pTransform->GetAttributes(attributes.Put())) && attributes) {
            if (FAILED(attributes->SetUINT32(MF_TRANSFORM_ASYNC_UNLOCK, TRUE)))
                LOG(L"InitializeSourceReader : MF_TRANSFORM_ASYNC_UNLOCK failed\r\n");
            if (FAILED(attributes->SetUINT32(ostrel_sdk::MF_LOW_LATENCY, TRUE)))
                LOG(L"InitializeSourceReader : MF_LOW_LATENCY failed\r\n");
        }
        // The input type goes first because decoders commonly offer and accept output types only
        // once they know their input.
        hr = ConfigureTransformInputMediaType(m_pVideoMediaType.Get());
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : ConfigureTransformInputMediaType failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        hr = ConfigureTransformOutputMediaType(m_pVideoMediaType.Get(), m_GuidOutputFormat);
        if (FAILED(hr)) {
            LOG(L"InitializeSourceReader : ConfigureTransformOutputMediaType failed 0x%x %d\r\n", hr, GetLastError());
            return hr;
        }
        LOG(L"InitializeSourceReader : ConfigureTransformOutputMediaType success\r\n");
        return hr;
    }
    if (IsH264()) {
        H264DecoderPort* decoder = GetH264Decoder();
        const H264StreamSetup setup{m_uFrameWidth,        m_uFrameHeight,       m_uFrameRateNumerator,
                                    m_uFrameRateDenominator, m_uAspRatioNumerator, m_uAspRatioDenominator};
        // No decoder port counts as E_NOTIMPL. The thread is started only after InitDecoder
        // succeeded, and its handle is kept for DeInitSourceReader to close.
        hr = decoder ? decoder->InitDecoder(m_hwndHost[1], setup) : E_NOTIMPL;
        if (SUCCEEDED(hr)) hr = decoder->StartDecodingThread(this, &m_hDecodingThread);
        if (FAILED(hr)) *decoderFailed = true;
        return hr;
    }
    if (IsEqualGUID(m_GuidVideoFormat, MFVideoFormat_YUY2)) {
        LOG(L"m_GuidVideoFormat before ConfigureMediaTypeForRendering is MFVideoFormat_YUY2\r\n");
        hr = ConfigureMediaTypeForRendering(m_pVideoMediaType.Get());
        if (FAILED(hr)) LOG(L"InitializeSourceReader : ConfigureMediaTypeForRendering failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    LOG(L"m_GuidVideoFormat before ConfigureMediaTypeForRendering is others\r\n");
    return S_OK;
}

// --- teardown ----------------------------------------------------------------------------
HRESULT CMFSourceReader::DeInitSourceReader() {
    return Guarded(L"SourceReader::DeInitSourceReader Exception\r\n", E_FAIL, [this]() -> HRESULT {
        LOG(L"DeInitSourceReader ++\r\n");
        HRESULT result = S_OK;
        // The recording is stopped first, before the reader, transform and device are released
        // below.
        if (m_SourceReaderState == SOURCEREADER_CAPTURE_STARTED && m_bWriterStarted) result = StopRecord();
        // The decoding thread ends before the lock is taken: the sample loop holds the lock while
        // it hands the thread a frame.
        H264DecoderPort* decoder = IsH264() ? GetH264Decoder() : nullptr;
        if (IsH264()) {
            // Lets a wait on the event through before the thread is told to end. The handle must
            // still be open here, which is why it is closed only further down.
            if (m_hEvent) SetEvent(m_hEvent);
            if (decoder) decoder->EndDecodingThread();
        }
        // Closing the handle does not stop a thread; EndDecodingThread above does that. Clearing
        // the member keeps a second teardown from closing it twice.
        if (m_hDecodingThread) {
            CloseHandle(m_hDecodingThread);
            m_hDecodingThread = nullptr;
        }
        Lock lock(m_critSec);
        // Skipped for an object that was not streaming and has no stopped recording, so a start
        // that failed part-way is not cleaned up here but in ReleaseFailedStart.
        if (m_bStreaming || m_SourceReaderState == SOURCEREADER_CAPTURE_STOPPED) {
            if (m_hEvent) CloseHandle(m_hEvent);
            m_hEvent = nullptr;
            LOG(L"DeInitSourceReader m_hEvent released\r\n");
            m_Renderer.ClearVideoType();
            m_Renderer.CloseRawDumpFile();
            if (m_bWriterStarted) {
                m_bWriterStarted = FALSE;
                m_Renderer.ReleaseDevice();
                LOG(L"DeInitSourceReader DXD11 DestroyDevice released\r\n");
            }
            m_pTransform.Reset();
            LOG(L"DeInitSourceReader m_pTransform released\r\n");
            m_pFrameRateConvTransform.Reset();
            LOG(L"DeInitSourceReader m_pFrameRateConvTransform released\r\n");
            // This also ends the reader's reference to this object, so whoever calls the teardown
            // should hold one of its own while it runs.
            m_pSrcReader.Reset();
            LOG(L"DeInitSourceReader m_pSrcReader released\r\n");
            // The reader shuts the source down when it goes; a source the reader never took is
            // shut down here, so the camera is closed either way.
            if (m_pSource) m_pSource->Shutdown();
            m_pSource.Reset();
            LOG(L"DeInitSourceReader m_pSource released\r\n");
            m_uDrawnFrames = 0;
            // The choice does not outlive the session: unless CMFSetCamProperty is called again,
            // the next start uses the camera's current format. The test covers an object whose
            // CreateInstance failed before it had a record.
            if (m_ObjVideoFormat) ForgetHeldFormat(m_ObjVideoFormat.get());
            m_SourceReaderState = SOURCEREADER_RELEASED;
            LOG(L"DeInitSourceReader::m_SourceReaderState is %d\r\n", m_SourceReaderState);
        }
        // Placed outside the block above so that a decoder whose start failed is reset too,
        // although nothing was streaming yet.
        if (decoder) decoder->Reset();
        LOG(L"DeInitSourceReader --\r\n");
        return result;
    });
}

// --- formats -----------------------------------------------------------------------------
INT32 CMFSourceReader::CGetCameraProperties(CameraProperty* list) {
    return Guarded<INT32>(L"CMFSourceReader::CGetCameraProperties Exception \r\n", -1, [&]() -> INT32 {
        LOG(L"CMFSourceReader::CGetCameraProperties \r\n");
        if (!m_pSrcReader) return 0;
        INT32 count = 0;
        for (DWORD index = 0;; ++index) {
            ComPtr<IMFMediaType> type;
            HRESULT hr = m_pSrcReader->GetNativeMediaType(m_StreamIndex, index, type.Put());
            UINT32 width = 0, height = 0, num = 0, den = 0;
            GUID subtype{};
            if (SUCCEEDED(hr)) hr = GetFrameSize(type.Get(), &width, &height);
            if (SUCCEEDED(hr)) hr = GetRatio(type.Get(), MF_MT_FRAME_RATE, &num, &den);
            if (SUCCEEDED(hr)) hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
            if (FAILED(hr)) {
                LOG(L"GetNativeMediaType Failed  0x%x %d\n", hr, GetLastError());
                break;
            }
            const char* name = mfgrab::FormatListName(ToGuid(subtype));
            // Types without a list name take no slot, so the entries stay contiguous while index
            // runs ahead of count. If index 1 has no name, the type at index 2 lands in list[1].
            if (!name) continue;
            if (list) {
                CameraProperty& entry = list[count];
                mfgrab::WriteFormatName(entry, name);
                entry.uWidth = width;
                entry.uHeight = height;
                entry.uFrameRate = mfgrab::WholeFrameRate(num, den);
                LOG(L"%d - width :  %d , height : %d , FPS : %d , %S \r\n", count, width, height, entry.uFrameRate, name);
            }
            ++count;
        }
        return count;
    });
}

// Stores the choice and sends nothing to the reader; the next start compares the stored format
// with the camera's native types. The record is checked before anything is changed, so a refused
// one leaves the earlier choice in place.
HRESULT CMFSourceReader::CMFSetCamProperty(const DeviceProperty* property) {
    return Guarded(L"SourceReader::CMFSetCamProperty Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"SourceReader:CMFSetCamProperty ++ \r\n");
        if (!property) return E_POINTER;
        // A rate of 0 names no usable format unless the whole record says "no format chosen".
        if (property->uFrameRate == 0 && !mfgrab::IsNoFormatChosen(HeldOf(*property))) return E_INVALIDARG;
        m_sourceReaderWaitTime = mfgrab::FrameWaitTime(property->uFrameRate, m_sourceReaderWaitTime);
        if (!m_ObjVideoFormat) return E_FAIL;
        m_ObjVideoFormat->guidSubtype = property->guidSubtype;
        m_ObjVideoFormat->uWidth = property->uWidth;
        m_ObjVideoFormat->uHeight = property->uHeight;
        m_ObjVideoFormat->uFrameRate = property->uFrameRate;
        mfgrab::CopyDevicePath(m_ObjVideoFormat->tzVideoDevicePath, kMaxDevicePath, property->tzVideoDevicePath);
        m_uFrameWidth = property->uWidth;
        m_uFrameHeight = property->uHeight;
        // The record carries a whole rate, so it is kept as a fraction over 1: a rate of 30
        // becomes 30/1, the form the H.264 setup takes.
        m_uFrameRateNumerator = property->uFrameRate;
        m_uFrameRateDenominator = 1;
        return S_OK;
    });
}

// Answers from the held format, not from the reader, though a reader must exist. When the subtype
// has no list name, the name in the output is left as the caller passed it, while size and rate
// are still filled.
HRESULT CMFSourceReader::CurrentCameraProperties(CameraProperty* out) {
    if (!m_pSrcReader) return E_FAIL;
    if (!out) return E_POINTER;
    out->uWidth = m_ObjVideoFormat->uWidth;
    out->uHeight = m_ObjVideoFormat->uHeight;
    out->uFrameRate = m_ObjVideoFormat->uFrameRate;
    const char* name = mfgrab::FormatListName(ToGuid(m_ObjVideoFormat->guidSubtype));
    if (name) mfgrab::WriteFormatName(*out, name);
    return S_OK;
}

// --- still hand-off ----------------------------------------------------------------------
HRESULT CMFSourceReader::CTriggerStill(const wchar_t* folder) {
    return Guarded(L"SourceReader::CTriggerStill Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"CMFSourceReader::CTriggerStill Called \r\n");
        // Emptied first, so an earlier folder cannot remain if the copy writes nothing.
        g_tzStillFolder[0] = L'\0';
        mfgrab::CopyDevicePath(g_tzStillFolder, kMaxDevicePath, folder);
        if (IsH264()) {
            LOG(L"H264Decoder::onStillTriggered\r\n");
            if (H264DecoderPort* decoder = GetH264Decoder()) decoder->TriggerStill(g_tzStillFolder);
        }
        return S_OK;
    });
}

// Goes to the decoder whatever the current format is, so it can be registered before a preview
// starts. S_OK is returned even when there is no decoder port to take it.
HRESULT CMFSourceReader::RegisterTriggerStatus(SourceReaderStateCallback callback) {
    LOG(L"CMFSourceReader::RegisterTriggerStatus(TriggerCallback fp)\r\n");
    if (H264DecoderPort* decoder = GetH264Decoder()) decoder->SetTriggerStatusCallback(callback);
    return S_OK;
}

// Unlike the status callback, this one reaches the decoder only while the configured format is
// H.264. Register it after such a preview has started; before that the call returns S_OK without
// passing the callback on.
HRESULT CMFSourceReader::RegisterTriggerCallback(TriggerCallback callback) {
    LOG(L"CMFSourceReader::RegisterTriggerStatus(TriggerCallback fp)\r\n");
    if (IsH264()) {
        if (H264DecoderPort* decoder = GetH264Decoder()) decoder->SetStillCallback(callback);
    }
    LOG(L"CMFSourceReader::RegisterTriggerStatus(TriggerCallback fp)\r\n");
    return S_OK;
}

}  // namespace SourceReaderTechnique
