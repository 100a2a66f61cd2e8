// The exports of mfgrab: a facade over the one pipeline object, the host window's subclass that
// turns posted notifications into calls of the host's state callback, and the library-wide
// values behind them.
#define MFGRAB_BUILD
#include "mfgrab.h"

#include <mfapi.h>
#include <mferror.h>

#include <ctime>
#include <new>

#include "CMFSourceReader.h"
#include "H264Decoder.h"
#include "guarded.h"
#include "h264_decoder_port.h"
#include "library_state.h"
#include "reader_rules.h"
#include "tracelog.h"

// Forwards the host's calls to a single CMFSourceReader held in g_pSourceReader, and brings its
// notifications back on the window's thread. The forwarding operations check that pointer first,
// and a new object replaces and retires the old one. Messages posted to the subclassed window
// reach SourceReaderSubclassProc, which reads the object's current state and calls the host's
// callback. Several operations store their result in g_hrLastResult, which WMFDestoryReaderResume
// returns later. Stopping the preview keeps the object; WMFDeInit lets it go and restores the
// window.
#define LOG(...) DebugMessage(1, __VA_ARGS__)

using mfgrab::Guarded;
using SourceReaderTechnique::CMFSourceReader;

namespace {

// Holds the library's own reference, which RetireObject gives back. Null before the first
// creation, after WMFDeInit and after a failed creation.
CMFSourceReader* g_pSourceReader = nullptr;
WNDPROC g_pfnOldWndProc = nullptr;
HWND g_hwndSubclassed = nullptr;  // the window g_pfnOldWndProc belongs to
// Not cleared when the pipeline object is replaced or released, so a callback registered once also
// serves later objects.
SourceReaderStateCallback g_pfnStateCallback = nullptr;
// While TRUE, error states are kept from the host's callback. WMFStopRecordSleep sets it; a
// recording set-up or WMFDestoryReaderResume clears it.
BOOL g_bStopRecordSleep = FALSE;
// Not every export stores here; state queries, for instance, leave it alone.
HRESULT g_hrLastResult = S_OK;
mfgrab::FrameRateMeter g_frameRateMeter;  // g_LastRateClock and g_uCurrentFrameRate

// Tears the object's pipeline down and lets it go. Its Direct3D objects are released here, on
// the window's thread: the source reader may hold the last reference and end the object on a
// work-queue thread, where releasing a device of the window would contend with the window's own
// thread.
void RetireObject(CMFSourceReader* object) {
    // The pipeline is torn down before its renderer device goes. The pointer must not be used
    // after Release, which may have ended the object.
    object->DeInitSourceReader();
    object->ReleaseRendererDevice();
    object->Release();
}

// A new pipeline object replaces the previous one, whose pipeline is torn down and which goes
// with its last reference (the host normally tears it down first).
CMFSourceReader* CreatePipelineObject(HWND window) {
    if (g_pSourceReader) {
        CMFSourceReader* previous = g_pSourceReader;
        // Cleared before the teardown, so a window message handled meanwhile finds no object
        // instead of one that is going away.
        g_pSourceReader = nullptr;
        RetireObject(previous);
    }
    // The previous object is already gone at this point; if the creation fails, the library has
    // none and the exports refuse work until another is made.
    g_pSourceReader = CMFSourceReader::CreateInstance(window);
    return g_pSourceReader;
}

// The callback hears the state current when the message is handled, not when it was posted.
LRESULT CALLBACK SourceReaderSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The branches only add to the handling: each message, these included, still goes on to the
    // window's former procedure below.
    if (message == WM_SOURCEREADER_NOTIFY) {
        if (g_pSourceReader && mfgrab::IsNotifiedState(g_pSourceReader->State()) && g_pfnStateCallback)
            g_pfnStateCallback(g_pSourceReader->State());
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_SOURCEREADER_ERROR) {
        // An intended stop can put the object in an error state; the flag keeps that from the
        // host.
        if (g_pSourceReader && mfgrab::IsErrorState(g_pSourceReader->State()) && !g_bStopRecordSleep &&
            g_pfnStateCallback)
            g_pfnStateCallback(g_pSourceReader->State());
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_SOURCEREADER_ACCESSDENIED) {
        LOG(L"IDC_SOURCEREADER_ACCESSDENIED\r\n");
        // Tears the pipeline down but keeps the object, so the host can start a preview on it
        // again.
        if (g_pSourceReader) g_pSourceReader->DeInitSourceReader();
    }
    // With no former procedure kept, the system's default handling takes over.
    return g_pfnOldWndProc ? CallWindowProcW(g_pfnOldWndProc, hwnd, message, wParam, lParam)
                           : DefWindowProcW(hwnd, message, wParam, lParam);
}

// Puts the kept procedure back on its window when the window still runs ours.
void RestoreWindowProc() {
    // If someone subclassed the window after us, writing the old procedure back would cut theirs
    // out, so the window is then left as it is. IsWindow covers a window destroyed in the
    // meantime.
    if (g_hwndSubclassed && g_pfnOldWndProc && IsWindow(g_hwndSubclassed) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(g_hwndSubclassed, GWLP_WNDPROC)) == SourceReaderSubclassProc) {
        SetWindowLongPtrW(g_hwndSubclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnOldWndProc));
    }
    g_pfnOldWndProc = nullptr;
    g_hwndSubclassed = nullptr;
}

// Subclasses `window`; 0 when the replacement failed. A window that already runs the subclass
// keeps it: keeping our own procedure as the "old" one would make every message recurse.
LONG_PTR SubclassVideoWindow(HWND window) {
    LONG_PTR current = GetWindowLongPtrW(window, GWLP_WNDPROC);
    // The current procedure is returned as the non-zero value the callers take for success.
    if (reinterpret_cast<WNDPROC>(current) == SourceReaderSubclassProc && window == g_hwndSubclassed) return current;
    // There is room for one window: after WMFInit(A), registering B first gives A its own
    // procedure back and then subclasses B.
    RestoreWindowProc();
    // SetWindowLongPtrW does not clear the error code itself. Without this line the callers could
    // log a code left by an earlier call.
    SetLastError(0);
    LONG_PTR old = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SourceReaderSubclassProc));
    if (old != 0) {
        g_pfnOldWndProc = reinterpret_cast<WNDPROC>(old);
        g_hwndSubclassed = window;
    }
    return old;
}

}  // namespace

// --- members ---------------------------------------------------------------------------------
SourceReaderClass& SourceReaderClass::operator=(const SourceReaderClass&) { return *this; }
// The class has no state to move; the pipeline belongs to the library.
SourceReaderClass& SourceReaderClass::operator=(SourceReaderClass&&) { return *this; }

HRESULT SourceReaderClass::WMFSetCameraProperty(SourceReaderTechnique::DeviceProperty* property) {
    return Guarded(L"SourceReader::WMFSetCameraProperty Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // Only a refused record (a frame rate of 0) is reported; the copy itself cannot fail.
        HRESULT hr = g_pSourceReader->CMFSetCamProperty(property);
        return hr == E_INVALIDARG || hr == E_POINTER ? hr : S_OK;
    });
}

HRESULT SourceReaderClass::WMFNotifyCB(SourceReaderStateCallback callback) {
    return Guarded(L"SourceReader::WMFNotifyCB Exception\r\n", E_FAIL, [&]() -> HRESULT {
        // Without a pipeline object the callback goes straight to the decoder, so it can be
        // registered before an object is made.
        if (g_pSourceReader) {
            g_pSourceReader->RegisterTriggerStatus(callback);
        } else if (auto* decoder = SourceReaderTechnique::GetH264Decoder()) {
            decoder->SetTriggerStatusCallback(callback);
        }
        return E_FAIL;
    });
}

HRESULT SourceReaderClass::WMFInitializeVideoCapture_Rhyolite(wchar_t* targetPath, int renderFlag) {
    return Guarded(L"SourceReader::WMFInitializeVideoCapture Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // A new recording ends the quiet period begun by WMFStopRecordSleep, so its errors reach
        // the host again.
        g_bStopRecordSleep = FALSE;
        g_hrLastResult = g_pSourceReader->CInitializeVideoCapture_Rhyolite(targetPath, renderFlag);
        return g_hrLastResult;
    });
}

HRESULT SourceReaderClass::WMFStopVideoPreview() {
    return Guarded(L"SourceReader::WMFStopVideoPreview Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // The object itself stays in g_pSourceReader, and a later start can use it.
        g_hrLastResult = g_pSourceReader->DeInitSourceReader();
        return g_hrLastResult;
    });
}

// --- plain exports -----------------------------------------------------------------------------
extern "C" {

SourceReaderClass* GetInstances() {
    // Each call hands out a new object and none is remembered here. Running out of memory gives
    // null instead of an exception.
    return Guarded<SourceReaderClass*>(L"SourceReader::GetInstance Exception\r\n", nullptr,
                                       [] { return new (std::nothrow) SourceReaderClass(); });
}

HRESULT WMFStartup() {
    return Guarded(L"SourceReader::WMFStartup Exception\r\n", E_FAIL, []() -> HRESULT {
        // S_FALSE on a thread already in a single-threaded apartment passes. On a thread in the
        // multithreaded apartment the call fails with RPC_E_CHANGED_MODE, and Media Foundation is
        // not started.
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(hr)) return hr;
        hr = MFStartup(MF_VERSION, MFSTARTUP_FULL);
        if (FAILED(hr)) {
            LOG(L"WMFStartup::MFStartup failed 0x%x %d \r\n", hr, GetLastError());
            return hr;
        }
        LOG(L"WMFStartup::MFStartup success\r\n");
        return hr;
    });
}

HRESULT WMFShutdown() {
    return Guarded(L"SourceReader::WMFShutdown Exception\r\n", E_FAIL, []() -> HRESULT {
        // Undone in the reverse order of WMFStartup: Media Foundation first, then COM. COM is
        // counted per thread, so this belongs on the thread that called WMFStartup; if MFShutdown
        // fails, COM stays initialised.
        HRESULT hr = MFShutdown();
        if (FAILED(hr)) {
            LOG(L"WMFShutdown::MFShutdown Failed.....\r\n");
            return E_FAIL;
        }
        LOG(L"WMFShutdown::MFShutdown Succeed.....\r\n");
        CoUninitialize();
        return hr;
    });
}

HRESULT WMFInit(HWND window) {
    return Guarded(L"SourceReader::WMFInit Exception\r\n", E_FAIL, [&]() -> HRESULT {
        // Called for its effect on g_pSourceReader, which is tested next. A previous object is
        // retired even if the new one cannot be made.
        CreatePipelineObject(window);
        if (!g_pSourceReader) {
            LOG(L"WMFInit::CreateInstance Failed ..\r\n");
            return E_FAIL;
        }
        LOG(L"WMFInit::CreateInstance Succeed ..\r\n");
        // If the subclassing fails the new object stays in place; WMFDeInit releases it.
        if (SubclassVideoWindow(window) == 0) {
            LOG(L"WMFInit::SetWindowLongPtr failed %d\r\n", GetLastError());
            return E_FAIL;
        }
        return S_OK;
    });
}

HRESULT WMFRegisterMainWindow(HWND window) {
    return Guarded(L"SourceReader::WMFRegisterMainWindow Exception\r\n", E_FAIL, [&]() -> HRESULT {
        // A failure goes to the log and not to the host. No pipeline object is needed, since the
        // window procedure checks for one with each message it acts on.
        if (SubclassVideoWindow(window) == 0) LOG(L"WMFInit::SetWindowLongPtr failed %d\r\n", GetLastError());
        return S_OK;
    });
}

HRESULT WMFDeInit() {
    return Guarded(L"SourceReader::WMFDeInit Exception\r\n", E_FAIL, []() -> HRESULT {
        if (g_pSourceReader) {
            CMFSourceReader* object = g_pSourceReader;
            // Cleared first for the same reason as in CreatePipelineObject.
            g_pSourceReader = nullptr;
            // The reader may still hold the callback; the object goes with the last reference.
            RetireObject(object);
        }
        // Done even without an object, because WMFRegisterMainWindow can subclass a window before
        // one exists.
        RestoreWindowProc();
        return S_OK;
    });
}

HRESULT WMFRegisterSourceReaderStateCB(SourceReaderStateCallback callback) {
    // An object must exist first, so this call belongs after WMFInit or a WMFIntializeSourceReader
    // call. Null is refused and cannot be used to unregister.
    if (!g_pSourceReader || !callback) return E_FAIL;
    g_pfnStateCallback = callback;
    return S_OK;
}

HRESULT WMFIntializeSourceReader(wchar_t* devicePath, HWND window) {
    return Guarded(L"SourceReader::WMFIntializeSourceReader Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"SourceReader::WMFIntializeSourceReader ..\r\n");
        // Makes a fresh object each time; settings given to the previous one are not handed over
        // here. It does not subclass the window either, so state callbacks depend on WMFInit or
        // WMFRegisterMainWindow.
        CreatePipelineObject(window);
        if (!g_pSourceReader) return E_FAIL;
        return g_pSourceReader->InitializeSourcePreview(devicePath);
    });
}

HRESULT WMFIntializeSourceReaderPointer(HWND window) {
    return Guarded(L"SourceReader::WMFIntializeSourceReaderPointer Exception\r\n", E_FAIL, [&]() -> HRESULT {
        LOG(L"SourceReader::WMFIntializeSourceReader ..\r\n");
        // Makes the object without opening a device, so that properties, Bayer values or a
        // recording can be set up on it first.
        return CreatePipelineObject(window) ? S_OK : E_FAIL;
    });
}

HRESULT WMFChangeCameraResolution(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                  wchar_t* devicePath) {
    return Guarded(L"SourceReader::WMFChangeCameraResolution Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // An index that names no format is refused before the running preview is touched.
        mfgrab::Guid subtype{};
        if (!mfgrab::SubtypeForFormatIndex(formatIndex, &subtype)) return E_INVALIDARG;
        // The running preview has to end before its format record is replaced. The object is kept,
        // unlike in WMFIntializeSourceReader.
        g_pSourceReader->DeInitSourceReader();
        // A record of the library's own with an empty path: the start takes the path given here.
        SourceReaderTechnique::DeviceProperty property{};
        // The library's Guid and the Windows GUID are different types, so the bytes are copied
        // instead of assigned.
        memcpy(&property.guidSubtype, &subtype, sizeof(GUID));
        property.uWidth = width;
        property.uHeight = height;
        property.uFrameRate = frameRate;
        const HRESULT hr = g_pSourceReader->CMFSetCamProperty(&property);
        // A refused record, such as a frame rate of 0, ends the change here with the old preview
        // already torn down.
        if (FAILED(hr)) return hr;
        return g_pSourceReader->InitializeSourcePreview(devicePath);
    });
}

HRESULT WMFDeIntializeSourceReader() {
    return Guarded(L"SourceReader::WMFDeIntializeSourceReader Exception\r\n", E_FAIL, []() -> HRESULT {
        LOG(L"SourceReader::WMFDeIntializeSourceReader ..\r\n");
        if (!g_pSourceReader) return E_FAIL;
        // The teardown's own result is not passed on: with an object present the answer is S_OK.
        g_pSourceReader->DeInitSourceReader();
        return S_OK;
    });
}

SourceReaderStatus GetSourceReaderState() {
    // The same value stands for a missing object and for an exception, so the host sees "no
    // reader" in both cases.
    return Guarded(L"SourceReader::GetSourceReaderState Exception\r\n", mfgrab::kNoSourceReaderState,
                   [] { return g_pSourceReader ? g_pSourceReader->State() : mfgrab::kNoSourceReaderState; });
}

INT32 WMFGetCameraProperties(CameraProperty* list) {
    return Guarded<INT32>(L"SourceReader::WMFGetCameraProperties Exception\r\n", 0, [&]() -> INT32 {
        if (!g_pSourceReader) return 0;
        LOG(L"SourceReader::WMFGetCameraProperties..\r\n");
        INT32 count = g_pSourceReader->CGetCameraProperties(list);
        // An internal failure reports no formats rather than a negative count.
        return count < 0 ? 0 : count;
    });
}

HRESULT WMFGetCurrentCameraProperties(CameraProperty* entry) {
    return Guarded<HRESULT>(L"SourceReader::WMFGetCurrentCameraProperties Exception\r\n", 0, [&]() -> HRESULT {
        // Without an object this still reports S_OK and leaves the entry as the caller filled it.
        if (!g_pSourceReader) return S_OK;
        return g_pSourceReader->CurrentCameraProperties(entry);
    });
}

INT32 WMFGetCameraCurrentSize(int, UINT32* width, UINT32* height, GUID* subtype) {
    return Guarded<INT32>(L"SourceReader::WMFGetCameraCurrentSize Exception\r\n", 1, [&]() -> INT32 {
        // The outputs are written by the object alone; without one they keep the caller's values
        // while the return value is still 1.
        if (g_pSourceReader) g_pSourceReader->ReadCurrentType(width, height, subtype);
        return 1;
    });
}

HRESULT WMFSetFitToWindow(BOOL fit) {
    return Guarded(L"SourceReader::WMFSetFitToWindow Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        g_pSourceReader->SetFitToWindow(fit);
        return S_OK;
    });
}

HRESULT WMFResizePreviewWindow(RECT client, RECT destination, int fit) {
    return Guarded(L"SourceReader::WMFResizePreviewWindow Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // The object can exist without a reader, for example after
        // WMFIntializeSourceReaderPointer, and there is nothing to resize then.
        if (!g_pSourceReader->HasReader()) {
            g_hrLastResult = MF_E_NOT_INITIALIZED;
        } else {
            // The rectangles matter to the hardware decoder's output, so they are passed on for
            // H.264 alone. Other formats get S_OK with nothing done here.
            if (g_pSourceReader->IsH264()) {
                if (auto* decoder = SourceReaderTechnique::GetH264Decoder())
                    decoder->SetOutputRects(client, destination, fit);
            }
            g_hrLastResult = S_OK;
        }
        return g_hrLastResult;
    });
}

HRESULT WMFGetCurrentFrameRate(double* rate) {
    return Guarded(L"SourceReader::WMFGetCurrentFrameRate Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        CMFSourceReader* object = g_pSourceReader;
        // The frames come from whichever side shows them: the decoder for H.264, the pipeline
        // object otherwise. A missing decoder counts as 0 frames. The clock value gives the meter
        // its time base.
        const INT32 measured = g_frameRateMeter.Measure(static_cast<long>(clock()), [object]() -> UINT32 {
            if (object->IsH264()) {
                auto* decoder = SourceReaderTechnique::GetH264Decoder();
                return decoder ? decoder->TakeDecodedFrameCount() : 0;
            }
            return object->TakeDrawnFrameCount();
        });
        // A null pointer is accepted; the measurement is made all the same.
        if (rate) *rate = measured;
        g_hrLastResult = E_FAIL;
        return E_FAIL;
    });
}

HRESULT WMFSetBayerPropPageValue(BayerPropPageValue values) {
    return Guarded(L"SourceReader::WMFSetBayerPropPageValue Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // Kept until the next recording set-up hands them to the Bayer transforms; the host sends
        // them to the fresh object it made for the recording, before any reader exists.
        SourceReaderTechnique::g_BayerValues.Keep(values);
        return S_OK;
    });
}

HRESULT WMFTriggerstill(wchar_t* stillFolder, TriggerCallback callback) {
    return Guarded(L"SourceReaderClass::WMFTriggerstill Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // Registered before the still is triggered, so the callback is in place however soon the
        // picture is ready.
        g_pSourceReader->RegisterTriggerCallback(callback);
        return g_pSourceReader->CTriggerStill(stillFolder);
    });
}

HRESULT WMFInitializeVideoCapture(wchar_t* targetPath, int renderFlag) {
    return Guarded(L"SourceReader::WMFInitializeVideoCapture Exception\r\n", E_FAIL, [&]() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // Cleared before the set-up, so an error state met while preparing the recording is
        // already reported.
        g_bStopRecordSleep = FALSE;
        g_hrLastResult = g_pSourceReader->CInitializeVideoCapture(targetPath, renderFlag);
        return g_hrLastResult;
    });
}

HRESULT WMFStartVideoCapture() {
    return Guarded(L"SourceReader::WMFStartVideoCapture Exception\r\n", E_FAIL, []() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        g_hrLastResult = g_pSourceReader->CPlayVideoCapture();
        return g_hrLastResult;
    });
}

HRESULT WMFStopVideoCapture() {
    return Guarded(L"SourceReader::WMFStopVideoCapture Exception\r\n", E_FAIL, []() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // The recording is stopped while its pipeline still exists; the teardown comes second, and
        // its result is the one kept and returned.
        g_hrLastResult = g_pSourceReader->StopRecord();
        g_hrLastResult = g_pSourceReader->DeInitSourceReader();
        return g_hrLastResult;
    });
}

HRESULT WMFStopRecordSleep() {
    return Guarded(L"CaptureEngine::WMFStopRecordSleep Exception\r\n", E_FAIL, []() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // Set before the stop, so that an error state caused by stopping does not reach the host.
        // It stays set until WMFDestoryReaderResume or a new recording set-up.
        g_bStopRecordSleep = TRUE;
        g_hrLastResult = g_pSourceReader->StopRecord();
        return g_hrLastResult;
    });
}

HRESULT WMFDestoryReaderResume() {
    return Guarded(L"CaptureEngine::WMFDestoryReaderResume Exception\r\n", E_FAIL, []() -> HRESULT {
        if (!g_pSourceReader) return E_FAIL;
        // If WMFStopRecordSleep stored E_FAIL, E_FAIL is returned here even when the teardown goes
        // well. Another operation called in between may overwrite the stored value.
        const HRESULT kept = g_hrLastResult;
        g_pSourceReader->DeInitSourceReader();
        // Cleared after the teardown, so error messages handled during it are still held back.
        g_bStopRecordSleep = FALSE;
        return kept;
    });
}

}  // extern "C"

namespace {
// Constructed by the C++ runtime before DllMain runs, so its address can be handed out on process
// attach.
H264Decoder g_H264Decoder;  // the library's one hardware decoder, for the library's life
}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Thread attach and detach are not used below, so the loader is told not to send them.
        DisableThreadLibraryCalls(instance);
        // Makes the decoder reachable through GetH264Decoder. DllMain runs under the loader lock,
        // so this branch should stay as light as it is: no library loading and no waiting for
        // threads.
        SourceReaderTechnique::SetH264Decoder(&g_H264Decoder);
        mfgrab::SetRenderLogFunction(&DebugMessage);
    }
    return TRUE;
}
