// The recording set-ups: the checks before anything changes, the hand-over of the Bayer settings,
// the rebuild of the pipeline for capture and the opened target, and the clean-up every path after
// the teardown ends in.
#include <mferror.h>
#include <shlwapi.h>

#include <cwchar>
#include <memory>

#include "CMFSourceReader.h"
#include "bayer_imports.h"
#include "guarded.h"
#include "library_state.h"
#include "mf_guid.h"
#include "mf_seams.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "record_rules.h"
#include "step_failed.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
namespace {

using mfgrab::Guarded;
using mfgrab::RecordRefusal;

const wchar_t* ProductId(CameraEnum type) { return ostrel::kCameraPidTable[type]; }

// What the Rhyolite set-up says about each of the three checks, in check order.
struct CheckTexts {
    const wchar_t* refused;
    const wchar_t* passed;
};
const CheckTexts kCheckTexts[] = {
    {L"CInitializeVideoCapture::MF_E_INVALID_FILE_FORMAT\r\n", L"CInitializeVideoCapture::MF_E_VALID_FILE_FORMAT\r\n"},
    {L"CInitializeVideoCapture::MF_E_NOTACCEPTING\r\n", L"CInitializeVideoCapture::MF_E_ACCEPTING\r\n"},
    {L"CInitializeVideoCapture::MF_E_INVALID_FORMAT\r\n", L"CInitializeVideoCapture::MF_E_VALID_FORMAT\r\n"},
};

void TraceChecks(RecordRefusal refusal, SourceReaderStatus state) {
    const int refusedAt = static_cast<int>(refusal) - 1;  // -1: every check passed
    for (int i = 0; i < 3; ++i) {
        if (i == refusedAt) {
            LOG(L"CInitializeVideoCapture::m_SourceReaderState is %d\r\n", state);
            LOG(kCheckTexts[i].refused);
            return;
        }
        LOG(kCheckTexts[i].passed);
    }
}


}  // namespace

// --- the checks ------------------------------------------------------------------------------
BOOL CMFSourceReader::IsRecordFileExtensionSupported(unsigned first) {
    return mfgrab::IsRecordFileExtensionSupported(m_pRecordExtension, first);
}

BOOL CMFSourceReader::IsVidDeviceFound(const wchar_t* productId) {
    if (!m_ObjVideoFormat) return FALSE;
    LOG(L"tzStrOccurrence \r\n");
    return mfgrab::PathHasVendorAndProduct(m_ObjVideoFormat->tzVideoDevicePath, ostrel::kMakerVendorId, productId);
}

BOOL CMFSourceReader::IsWindow10OS() {
    return Guarded(L"SourceReader::IsWindow10OS Exception\r\n", FALSE, []() -> BOOL {
        BOOL found = FALSE;
        auto each = [](const wchar_t* name, void* context) {
            BOOL* found = static_cast<BOOL*>(context);
            if (*found || !name) return;  // the walk ends at the first match
            wchar_t head[25] = {};
            wcsncpy(head, name, 24);
            LOG(L" OS Name : %s\r\n %s\r\n", name, head);
            if (mfgrab::IsWindows10Name(name)) *found = TRUE;
        };
        if (!CurrentRecordSeams().operatingSystemNames(each, &found)) return FALSE;
        return found;
    });
}

BOOL CMFSourceReader::IsResolutionSupported() {
    return Guarded(L"SourceReader::IsResolutionSupported Exception\r\n", FALSE, [this]() -> BOOL {
        const size_t checked = mfgrab::RecordResolutionsChecked(IsWindow10OS() != FALSE);
        m_tzResolution[0] = L'\0';
        _snwprintf(m_tzResolution, 24, L"%d * %d", static_cast<int>(m_ObjVideoFormat->uWidth),
                   static_cast<int>(m_ObjVideoFormat->uHeight));
        const int index = mfgrab::FindRecordResolution(m_ObjVideoFormat->uWidth, m_ObjVideoFormat->uHeight, checked);
        const bool restricted = index == mfgrab::kRestrictedResolutionIndex &&
                                (IsVidDeviceFound(ProductId(CameraFluorite)) || IsVidDeviceFound(ProductId(CameraDiopside)) ||
                                 IsVidDeviceFound(ProductId(CameraEnstatite)));
        if (restricted) {
            LOG(L"For 3840 * 2160 resolution not supported \r\n");
            return FALSE;
        }
        LOG(L"IsResolutionSupported success No of Res supported %d\r\n", static_cast<int>(checked));
        return mfgrab::IsRecordResolutionAccepted(index, false);
    });
}

// --- the set-ups -----------------------------------------------------------------------------
HRESULT CMFSourceReader::CInitializeVideoCapture(const wchar_t* target, int renderFlag) {
    LOG(L"SourceReader::CInitializeVideoCapture ++ \r\n");
    m_bRenderFrames = renderFlag;
    return SetUpCapture(target, CaptureSetUp::General);
}

HRESULT CMFSourceReader::CInitializeVideoCapture_Rhyolite(const wchar_t* target, int renderFlag) {
    LOG(L"SourceReader::CInitializeVideoCapture ++ %s\r\n", target ? target : L"");
    m_bRenderFrames = renderFlag;
    return SetUpCapture(target, CaptureSetUp::Rhyolite);
}

HRESULT CMFSourceReader::SetUpCapture(const wchar_t* target, CaptureSetUp kind) {
    const bool rhyolite = kind == CaptureSetUp::Rhyolite;
    HRESULT hr = E_FAIL;
    Lock lock(m_critSec);
    Guarded(L"CInitializeVideoCapture exception \r\n", [&] {
        // The set-up works on its own copies of the whole path: the caller's string is never
        // changed, and the file created, opened or deleted is the one the caller named. A path
        // that does not fit a Windows path buffer names no file this set-up could use.
        const wchar_t* path = target ? target : L"";
        const bool fits = wcslen(path) < kMaxDevicePath;
        m_bCreatedTarget = FALSE;
        m_tzRecordFilePath[0] = L'\0';
        if (fits) mfgrab::CopyDevicePath(m_tzRecordFilePath, kMaxDevicePath, path);
        wchar_t* extensionHolder = m_tzRecordFilePath;
        if (rhyolite) {
            g_tzStillFolder[0] = L'\0';
            if (fits) mfgrab::CopyDevicePath(g_tzStillFolder, kMaxDevicePath, path);
            LOG(L"SourceReader::CInitializeVideoCapture path %s\r\n", g_tzStillFolder);
            extensionHolder = g_tzStillFolder;
        }
        m_pRecordExtension = PathFindExtensionW(extensionHolder);

        // Target, frame size, frame rate: the first refusal changes nothing but the state.
        const bool targetAccepted = fits && path[0] != L'\0' && IsRecordFileExtensionSupported(0);
        const RecordRefusal refusal = mfgrab::CheckRecording(
            targetAccepted, targetAccepted && IsResolutionSupported(), m_ObjVideoFormat->uFrameRate);
        const mfgrab::RefusalOutcome outcome = mfgrab::OutcomeOf(refusal);
        if (rhyolite) TraceChecks(refusal, outcome.state);
        if (refusal != RecordRefusal::None) {
            m_SourceReaderState = outcome.state;
            PostCommand(IDC_SOURCEREADER_ERROR);
            hr = outcome.result;
            return;
        }
        m_bRawDump = FALSE;

        if (!rhyolite && g_BayerValues.Kept()) {
            // The transform created below copies the library-wide defaults set here. Without a
            // record from the host the transforms keep their own defaults: no zeros over them.
            const BayerPropPageValue& values = g_BayerValues.Values();
            if (IsVidDeviceFound(ProductId(CameraNephrite))) {
                Mosaic10mfSetNephriteBayerPropertyPage(values);
            } else if (IsVidDeviceFound(ProductId(CameraAzuriteCH))) {
                HRESULT created = S_OK;
                std::unique_ptr<ostrel::bayer::BayerLibraryObject> object(Mosaic8mfGetClassObject(&created));
                Mosaic8mfSetBayerPropertyPage(values);
            }
            g_BayerValues.Forget();
        }
        const HRESULT teardown = DeInitSourceReader();
        if (rhyolite) {
            LOG(SUCCEEDED(teardown) ? L"CInitializeVideoCapture::DeInitSourceReader Succeede\r\n"
                                    : L"CInitializeVideoCapture::DeInitSourceReader Failed\r\n");
        }
        // What an earlier failed set-up left open (no teardown releases a pipeline that never
        // streamed) goes before the new one is built over it.
        ReleaseFailedStart();

        bool reachedCleanUp = true;
        hr = RebuildForCapture(kind, &reachedCleanUp);
        if (reachedCleanUp) CleanUpCapture(kind, hr);
        // A set-up that failed before its first read does not stream, so no teardown would
        // release what it opened: the reader (which holds this object as its callback) and the
        // camera go now, or they would outlive the object.
        if (FAILED(hr) && !m_bStreaming) ReleaseFailedStart();
    });
    return hr;
}

HRESULT CMFSourceReader::RebuildForCapture(CaptureSetUp kind, bool* reachedCleanUp) {
    const bool rhyolite = kind == CaptureSetUp::Rhyolite;
    m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hEvent) {
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        LOG(L"CInitializeVideoCapture::CreateEvent failed 0x%x %d \r\n", hr, GetLastError());
        return hr;
    }
    HRESULT hr = m_Renderer.CreateDevice(m_hwndHost[0]);
    if (StepFailed(hr, L"CInitializeVideoCapture::CreateDevice failed 0x%x %d \r\n")) return hr;
    LOG(L"CInitializeVideoCapture::CreateDevice success \r\n");
    hr = rhyolite ? SelectVideoCaptureDevice(g_tzDevicePath, m_pSource.Put())
                  : SelectVideoCaptureDeviceForCapture(m_pSource.Put());
    if (StepFailed(hr, L"CInitializeVideoCapture::SelectVideoCaptureDevice failed 0x%x %d \r\n")) return hr;
    LOG(L"CInitializeVideoCapture::SelectVideoCaptureDevice success \r\n");
    hr = InitializeSourceReader();
    if (StepFailed(hr, L"CInitializeVideoCapture::InitializeSourceReader failed 0x%x %d \r\n")) return hr;
    LOG(L"CInitializeVideoCapture::InitializeSourceReader success \r\n");

    const bool mp4 = wcscmp(m_pRecordExtension, mfgrab::RecordFileExtensionTable[0]) == 0;
    if (rhyolite) {
        m_StreamIndex = mp4 ? 0 : 1;
        LOG(L"CInitializeVideoCapture::SetStreamSelection  m_StreamIndex is %d\r\n", m_StreamIndex);
    } else if (!mp4 && IsVidDeviceFound(ProductId(CameraRhyolite))) {
        m_StreamIndex = 1;
    }
    if (!m_pSrcReader) {
        *reachedCleanUp = false;
        return E_FAIL;
    }
    if (FAILED(m_pSrcReader->SetStreamSelection(m_StreamIndex == 0 ? 1 : 0, FALSE))) {
        LOG(rhyolite ? L"CInitializeVideoCapture::SetStreamSelection 0 Failed \r\n"
                     : L"InitializeSourcePreview::SetStreamSelection 0 Failed \r\n");
    }
    if (FAILED(m_pSrcReader->SetStreamSelection(m_StreamIndex, TRUE))) {
        LOG(rhyolite ? L"CInitializeVideoCapture::SetStreamSelection  1 Failed \r\n"
                     : L"InitializeSourcePreview::SetStreamSelection  1 Failed \r\n");
    }

    if (rhyolite) {
        if (FAILED(m_pSrcReader->GetCurrentMediaType(m_StreamIndex, m_pVideoMediaType.Put()))) {
            *reachedCleanUp = false;
            return E_FAIL;
        }
        // Not reaching the exact type is only traced: the set-up goes on with the current one.
        const mfgrab::HeldFormat held{ToGuid(m_ObjVideoFormat->guidSubtype), m_ObjVideoFormat->uWidth,
                                      m_ObjVideoFormat->uHeight, m_ObjVideoFormat->uFrameRate};
        if (mfgrab::IsNoFormatChosen(held)) {
            hr = GetDefaultResolution(m_StreamIndex);
            if (!StepFailed(hr, L"InitializeSourcePreview::GetDefaultResolution failed 0x%x %d \r\n"))
                LOG(L"InitializeSourcePreview::GetDefaultResolution success \r\n");
        } else {
            hr = SetVideoCaptureMediaType();
            if (!StepFailed(hr, L"CInitializeVideoCapture::SetVideoCaptureMediaType failed 0x%x %d \r\n"))
                LOG(L"CInitializeVideoCapture::SetVideoCaptureMediaType success \r\n");
        }
        LOG(L"CInitializeVideoCapture:: Width = %d , height = %d , FrameRate = %d    \r\n", m_ObjVideoFormat->uWidth,
            m_ObjVideoFormat->uHeight, m_ObjVideoFormat->uFrameRate);
        hr = ConfigureForPreview();
    } else {
        hr = SetVideoCaptureMediaType();
        if (StepFailed(hr, L"CInitializeVideoCapture::SetVideoCaptureMediaType failed 0x%x %d \r\n")) return hr;
        LOG(L"CInitializeVideoCapture::SetVideoCaptureMediaType success \r\n");
        hr = ConfigureForCapture();
    }
    if (StepFailed(hr, L"CInitializeVideoCapture : ConfigureForPreview failed 0x%x %d\r\n")) return hr;
    LOG(L"CInitializeVideoCapture::ConfigureForPreview success \r\n");

    // Reading starts under the lock: the first sample waits until the target is open.
    hr = m_pSrcReader->ReadSample(m_StreamIndex, 0, nullptr, nullptr, nullptr, nullptr);
    if (StepFailed(hr, L"CInitializeVideoCapture : ReadSample 0x%x %d\r\n")) return hr;
    m_bStreaming = TRUE;
    m_SourceReaderState = SOURCEREADER_CAPTURE_STARTED;
    if (rhyolite) LOG(L"CInitializeVideoCapture::m_SourceReaderState is %d\r\n", m_SourceReaderState);
    PostNotify(hr);
    const HRESULT opened = OpenRecordTarget(kind);
    return FAILED(opened) ? opened : hr;
}

HRESULT CMFSourceReader::OpenRecordTarget(CaptureSetUp kind) {
    const bool rhyolite = kind == CaptureSetUp::Rhyolite;
    if (wcscmp(m_pRecordExtension, mfgrab::RecordFileExtensionTable[0]) == 0) {
        if (rhyolite) LOG(L"CStartMP4VideoCapture file extention check success \r\n");
        const HRESULT hr = CStartMP4VideoCapture();
        if (FAILED(hr)) {
            LOG(L"CInitializeVideoCapture : CStartMP4VideoCapture failed 0x%x %d\r\n", hr, GetLastError());
            if (hr == E_ACCESSDENIED) {
                LOG(L"CInitializeVideoCapture : CStartMP4VideoCapture  E_ACCESSDENIED \r\n");
                PostCommand(IDC_SOURCEREADER_ACCESSDENIED);
            }
            return hr;
        }
        LOG(L"CInitializeVideoCapture::CStartMP4VideoCapture success \r\n");
        return S_OK;
    }
    // One of the raw frame streams: a file that cannot be opened fails the recording, not the
    // set-up (reading goes on).
    m_bRawDump = TRUE;
    if (!m_Renderer.OpenRawDumpFile(0, m_tzRecordFilePath)) {
        m_SourceReaderState = SOURCEREADER_FAILED;
        if (rhyolite) LOG(L"CInitializeVideoCapture::m_SourceReaderState is %d\r\n", m_SourceReaderState);
        PostCommand(IDC_SOURCEREADER_ERROR);
    } else {
        m_SourceReaderState = SOURCEREADER_CAPTURE_STARTED;
        if (rhyolite) LOG(L"CInitializeVideoCapture::m_SourceReaderState is %d\r\n", m_SourceReaderState);
        PostNotify(S_OK);
    }
    return S_OK;
}

void CMFSourceReader::CleanUpCapture(CaptureSetUp kind, HRESULT result) {
    m_pVideoMediaType.Reset();
    if (FAILED(result)) {
        // A sink that never wrote keeps its file open until it is shut down: without that the
        // file of a failed start could not be deleted.
        if (m_pMediaSink) m_pMediaSink->Shutdown();
        if (m_pByteStream) m_pByteStream->Close();
    }
    m_pMediaSink.Reset();
    m_pByteStream.Reset();
    if (SUCCEEDED(result)) return;
    // Only a file this set-up created is deleted: a file of the target's name that was there
    // before a set-up failed earlier stays.
    if (m_bCreatedTarget) {
        if (kind == CaptureSetUp::Rhyolite) LOG(L"SourceReader::CInitializeVideoCapture FileName %s\r\n", m_tzRecordFilePath);
        DeleteFileW(m_tzRecordFilePath);
        m_bCreatedTarget = FALSE;
    }
    m_SourceReaderState = SOURCEREADER_FAILED;
    PostCommand(IDC_SOURCEREADER_ERROR);
}

HRESULT CMFSourceReader::SelectVideoCaptureDeviceForCapture(IMFMediaSource** source) {
    // The device of the held path (matched without the interface-class part and letter case);
    // afterwards the held path is the chosen device's symbolic link.
    wchar_t held[kMaxDevicePath] = {};
    mfgrab::CopyDevicePath(held, kMaxDevicePath, m_ObjVideoFormat->tzVideoDevicePath);
    return SelectVideoCaptureDevice(held, source);
}

}  // namespace SourceReaderTechnique
