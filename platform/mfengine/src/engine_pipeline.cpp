/*
 * Runs a Media Foundation capture: it opens the camera and, if wanted, an audio input, previews in
 * the host's window and records H.264 video with AAC sound. Engine events are posted to a
 * message-only window, so they are handled on that window's thread, where m_phase can change
 * without a lock. HandleEvent and StopRecording get a step from the engine rules and Apply carries
 * it out. The camera settings must be set before StartRecording and stay put while it starts,
 * since later steps read them again. Close ends the capture and destroys the window.
 */
#include "engine_pipeline.h"

#include <mfapi.h>
#include <mferror.h>

#include "engine_seams.h"
#include "tracelog.h"

namespace mfengine {

using ostrel::ComPtr;

namespace {

constexpr UINT kEngineEventMessage = WM_APP + 1;  // wParam: EngineEvent, lParam: HRESULT
constexpr UINT kStateMessage = WM_APP + 2;        // wParam: CaptureEngineState
constexpr wchar_t kNotifierClass[] = L"OstrelCaptureEngineNotifier";

// Looks up the module by the address of this very function, which gives the library and not the
// host's executable. The reference count is left unchanged, so the handle must not be freed.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

EngineEvent EventOf(const GUID& type) {
    if (type == MF_CAPTURE_ENGINE_INITIALIZED) return EngineEvent::Initialized;
    if (type == MF_CAPTURE_ENGINE_PREVIEW_STARTED) return EngineEvent::PreviewStarted;
    if (type == MF_CAPTURE_ENGINE_PREVIEW_STOPPED) return EngineEvent::PreviewStopped;
    if (type == MF_CAPTURE_ENGINE_RECORD_STARTED) return EngineEvent::RecordStarted;
    if (type == MF_CAPTURE_ENGINE_RECORD_STOPPED) return EngineEvent::RecordStopped;
    if (type == MF_CAPTURE_ENGINE_ERROR) return EngineEvent::Error;
    return EngineEvent::Other;
}

HRESULT RefusalResult(CaptureEngineState state) {
    switch (state) {
        case CAPTUREENGINE_INVALID_FILE_PATH: return E_INVALIDARG;
        case CAPTUREENGINE_FRAMERATE_TOO_LOW: return MF_E_UNSUPPORTED_RATE;
        case CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED: return MF_E_INVALIDMEDIATYPE;
        // Of the states RefusalOf returns, this is the one for Windows 7.
        default: return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    }
}

bool FolderExists(const wchar_t* path) {
    const std::wstring folder = FolderOf(path);
    // An empty folder also covers a null path, which FolderOf turns into an empty string.
    if (folder.empty()) return false;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

template <typename Sink>
HRESULT GetSinkAs(IMFCaptureEngine* engine, MF_CAPTURE_ENGINE_SINK_TYPE type, ComPtr<Sink>* out) {
    // The engine hands out the general sink interface; the preview or record interface has to be
    // queried from it.
    ComPtr<IMFCaptureSink> sink;
    HRESULT hr = engine->GetSink(type, sink.Put());
    if (FAILED(hr)) return hr;
    return sink.As(out);
}

// The bits per second the H.264 stream gets: a tenth of a bit per pixel at 30 fps scaled by
// the rate, never below 1 Mbit/s.
UINT32 VideoBitRate(UINT32 width, UINT32 height, UINT32 frameRate) {
    // 1920x1080 at 30 gives 15,552,000; 320x240 at 10 gives 192,000 and is raised to 1,000,000.
    // The product is formed in 64 bits so that a very high frame rate meets the upper limit
    // instead of wrapping.
    const unsigned long long bits = static_cast<unsigned long long>(width) * height * frameRate / 4;
    return static_cast<UINT32>(bits < 1000000ULL ? 1000000ULL : (bits > 0x7FFFFFFFULL ? 0x7FFFFFFFULL : bits));
}

}  // namespace

ComPtr<CEnginePipeline> CEnginePipeline::Create(HWND host) {
    // The class is registered once per process, on the first call. The result is kept, so after a
    // failed registration later calls return an empty pointer as well.
    static const ATOM registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &CEnginePipeline::NotifierProc;
        wc.hInstance = ThisModule();
        wc.lpszClassName = kNotifierClass;
        return RegisterClassExW(&wc);
    }();
    if (registered == 0) return {};
    ComPtr<CEnginePipeline> pipeline = ostrel::MakeComObject<CEnginePipeline>(host);
    if (!pipeline) return {};
    HWND notifier = CreateWindowExW(0, kNotifierClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    if (notifier == nullptr) return {};
    // The window gets a plain pointer and no reference, so Close has to destroy it before the
    // pipeline goes away.
    SetWindowLongPtrW(notifier, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pipeline.Get()));
    pipeline->m_notifier = notifier;
    return pipeline;
}

CEnginePipeline::~CEnginePipeline() = default;

void CEnginePipeline::Close() {
    ReleaseEngine();
    // The member is cleared before the window is destroyed: from then on OnEvent and Report find
    // no window to post to, and NotifierProc passes messages sent during the destruction to the
    // default handler.
    HWND notifier = m_notifier.exchange(nullptr);
    if (notifier != nullptr) DestroyWindow(notifier);
    m_callback = nullptr;
}

LRESULT CALLBACK CEnginePipeline::NotifierProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CEnginePipeline*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent while the window is being created arrive before the pointer is stored, so self
    // can be null here.
    if (self != nullptr && self->m_notifier == window) {
        if (message == kEngineEventMessage) {
            self->HandleEvent(static_cast<EngineEvent>(wParam), static_cast<HRESULT>(lParam));
            return 0;
        }
        if (message == kStateMessage) {
            if (self->m_callback != nullptr) self->m_callback(static_cast<CaptureEngineState>(wParam));
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Called by Media Foundation on a thread of its own, so it touches no pipeline state but the
// atomic window handle. The event is boiled down to two numbers, which leaves no event object to
// keep alive until the message is handled.
STDMETHODIMP CEnginePipeline::OnEvent(IMFMediaEvent* event) {
    if (event == nullptr) return E_POINTER;
    GUID type = GUID_NULL;
    HRESULT status = S_OK;
    event->GetExtendedType(&type);
    event->GetStatus(&status);
    HWND notifier = m_notifier.load();
    if (notifier != nullptr) PostMessageW(notifier, kEngineEventMessage, static_cast<WPARAM>(EventOf(type)), status);
    return S_OK;
}

// Posts the state instead of calling the host, so the callback does not run inside StartRecording
// or Apply and may itself call into the pipeline.
void CEnginePipeline::Report(CaptureEngineState state) {
    HWND notifier = m_notifier.load();
    if (notifier != nullptr) PostMessageW(notifier, kStateMessage, static_cast<WPARAM>(state), 0);
}

void CEnginePipeline::SetCameraProperty(const SourceReaderTechnique::DeviceProperty& property) {
    m_device = property;
    // Ends the text inside the array even when the caller filled it to the last character.
    m_device.tzVideoDevicePath[kMaxDevicePath - 1] = L'\0';
}

void CEnginePipeline::SetAudioProperty(const CaptureEngineTechnique::AudioDeviceProperty& property) {
    m_audio = property;
    // The name is the caller's memory and may be gone by the time recording starts, so the text is
    // copied. Null becomes an empty name, which StartRecording treats as no audio input.
    m_audioName = property.tzAudioDeviceName != nullptr ? property.tzAudioDeviceName : L"";
    m_audio.tzAudioDeviceName = nullptr;  // the copy above is the one used
}

HRESULT CEnginePipeline::StartRecording(const wchar_t* path) {
    const MfengineSeams& seams = CurrentSeams();
    const RecordingRequest request{path, FolderExists(path), seams.isWindows7(), m_device.uWidth, m_device.uHeight,
                                   m_device.uFrameRate};
    if (auto refusal = RefusalOf(request)) {
        DebugMessage(1, L"CaptureEngine::StartRecording refused %d\r\n", static_cast<int>(*refusal));
        Report(*refusal);
        return RefusalResult(*refusal);
    }
    // This comes after the refusal check, so a refused request leaves a running recording alone.
    // Any failure from here on leaves the pipeline without an engine, as m_engine is not set until
    // Initialize has succeeded.
    ReleaseEngine();
    // The engine first: a system without one (Wine has none) refuses here, before any device
    // source is opened, and Wine's device-source entry point is a stub that ends the process.
    ComPtr<IMFCaptureEngine> engine;
    HRESULT hr = seams.createEngine(engine.Put());
    if (FAILED(hr)) {
        DebugMessage(1, L"CaptureEngine::StartRecording no capture engine 0x%x\r\n", static_cast<unsigned>(hr));
        return hr;
    }
    ComPtr<IMFMediaSource> video, audio;
    hr = seams.createVideoSource(m_device.tzVideoDevicePath, video.Put());
    if (FAILED(hr)) return hr;
    // Audio is used when it is enabled, has a name and its source opens. Failing any of these is
    // no error: the recording goes on with video alone.
    m_audioInUse = m_audio.bAudioEnabled != 0 && !m_audioName.empty() &&
                   SUCCEEDED(seams.createAudioSource(m_audioName.c_str(), audio.Put()));
    if (m_audio.bAudioEnabled != 0 && !m_audioInUse) DebugMessage(1, L"CaptureEngine: no audio source, video only\r\n");
    ComPtr<IMFAttributes> attributes;
    hr = MFCreateAttributes(attributes.Put(), 1);
    // Given no audio source, the engine would pick a default device by itself; this attribute
    // keeps it to the camera.
    if (SUCCEEDED(hr) && !m_audioInUse) hr = attributes->SetUINT32(MF_CAPTURE_ENGINE_USE_VIDEO_DEVICE_ONLY, TRUE);
    // Success means just that initialisation has begun. Its outcome arrives later through OnEvent,
    // and HandleEvent then starts the preview.
    if (SUCCEEDED(hr)) hr = engine->Initialize(this, attributes.Get(), audio.Get(), video.Get());
    if (FAILED(hr)) return hr;
    // An event may already have come in on another thread, but it waits in the message queue until
    // this call has returned, and by then the engine and phase are set.
    m_engine = engine;
    m_path = path;
    m_quiet = false;
    m_phase = EnginePhase::Initializing;
    return S_OK;
}

HRESULT CEnginePipeline::StopRecording(bool quiet) {
    // Set before the step is applied, so that a stop the engine refuses at once is silent too. An
    // ordinary stop afterwards does not clear it; ReleaseEngine and the next successful start do.
    if (quiet) m_quiet = true;
    if (!m_engine) return S_FALSE;
    Apply(OnStopRequest(m_phase));
    return S_OK;
}

void CEnginePipeline::ReleaseEngine() {
    if (m_engine) {
        // The first argument has the engine finish the file, so what was recorded so far stays
        // playable. The results are ignored because the engine is let go either way.
        if (m_phase == EnginePhase::Recording || m_phase == EnginePhase::Stopping) m_engine->StopRecord(TRUE, FALSE);
        m_engine->StopPreview();
    }
    m_engine = nullptr;
    m_phase = EnginePhase::Idle;
    m_quiet = false;
}

void CEnginePipeline::HandleEvent(EngineEvent event, HRESULT status) {
    // An event posted before a release can be handled after it, when there is no engine left to
    // act on.
    if (!m_engine) return;
    Apply(OnEngineEvent(m_phase, event, SUCCEEDED(status), m_quiet));
}

void CEnginePipeline::Apply(const EngineStep& step) {
    // The phase is stored before the action runs, because the action may look at it: for a release
    // step it is already Idle, so ReleaseEngine stops the preview without a StopRecord.
    m_phase = step.next;
    if (step.report) Report(*step.report);
    HRESULT hr = S_OK;
    switch (step.action) {
        case EngineAction::StartPreview: hr = StartPreview(); break;
        case EngineAction::StartRecord: hr = StartRecord(); break;
        case EngineAction::StopRecord: hr = m_engine->StopRecord(TRUE, FALSE); break;
        case EngineAction::ReleaseEngine: ReleaseEngine(); break;
        case EngineAction::None: break;
    }
    // A step the engine refuses at once fails the pipeline like a failed event.
    if (FAILED(hr)) {
        // The nested call ends at once, since an error leads to Failed with no further action. If
        // StartPreview fails, the phase goes from StartingPreview to Failed and, unless the stop
        // was quiet, CAPTUREENGINE_FAILED is reported.
        DebugMessage(1, L"CaptureEngine step failed 0x%x\r\n", static_cast<unsigned>(hr));
        Apply(OnEngineEvent(m_phase, EngineEvent::Error, false, m_quiet));
    }
}

HRESULT CEnginePipeline::ChosenStreams(ComPtr<IMFCaptureSource>* source, DWORD* record, DWORD* preview) {
    // The count stays 0 if the source cannot be had, so both streams then fall back to the
    // engine's preferred ones; callers must check the result before using them.
    DWORD count = 0;
    HRESULT hr = m_engine->GetSource(source->Put());
    if (SUCCEEDED(hr)) hr = (*source)->GetDeviceStreamCount(&count);
    *record = ChooseStream(m_recordStream, count, MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_VIDEO_RECORD);
    *preview = ChooseStream(m_previewStream, count, MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_VIDEO_PREVIEW);
    return hr;
}

// The camera's native type of the chosen subtype, size and frame rate, when it has one; the
// current type stays otherwise.
HRESULT CEnginePipeline::SelectDeviceFormat(IMFCaptureSource* source, DWORD stream) {
    ComPtr<IMFMediaType> type;
    // The loop ends at the first index the source refuses, which is how the end of the list shows.
    for (DWORD i = 0; SUCCEEDED(source->GetAvailableDeviceMediaType(stream, i, type.Put())); ++i) {
        GUID subtype = GUID_NULL;
        UINT32 width = 0, height = 0, numerator = 0, denominator = 0;
        type->GetGUID(MF_MT_SUBTYPE, &subtype);
        MFGetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, &width, &height);
        MFGetAttributeRatio(type.Get(), MF_MT_FRAME_RATE, &numerator, &denominator);
        // Whole division: 30/1 gives 30, but 30000/1001 gives 29 and does not match a request for
        // 30. A zero denominator gives 0, which is below the lowest rate a recording may start
        // with.
        const UINT32 rate = denominator != 0 ? numerator / denominator : 0;
        if (subtype == m_device.guidSubtype && width == m_device.uWidth && height == m_device.uHeight &&
            rate == m_device.uFrameRate) {
            return source->SetCurrentDeviceMediaType(stream, type.Get());
        }
    }
    return S_FALSE;
}

HRESULT CEnginePipeline::StartPreview() {
    ComPtr<IMFCaptureSource> source;
    DWORD recordStream = 0, previewStream = 0;
    HRESULT hr = ChosenStreams(&source, &recordStream, &previewStream);
    if (FAILED(hr)) return hr;
    // Done before the preview's type is read below, as both may use the same stream. The result is
    // ignored: without a matching format the camera keeps its current one and the preview still
    // starts.
    SelectDeviceFormat(source.Get(), recordStream);
    ComPtr<IMFCapturePreviewSink> preview;
    hr = GetSinkAs(m_engine.Get(), MF_CAPTURE_ENGINE_SINK_TYPE_PREVIEW, &preview);
    // Streams from an earlier setup are removed, so that the sink ends up with just the one added
    // below.
    if (SUCCEEDED(hr)) hr = preview->RemoveAllStreams();
    if (SUCCEEDED(hr)) hr = preview->SetRenderHandle(m_host);
    ComPtr<IMFMediaType> type;
    if (SUCCEEDED(hr)) hr = source->GetCurrentDeviceMediaType(previewStream, type.Put());
    DWORD sinkStream = 0;
    if (SUCCEEDED(hr)) hr = preview->AddStream(previewStream, type.Get(), nullptr, &sinkStream);
    if (SUCCEEDED(hr)) hr = m_engine->StartPreview();
    // A placement that fails does not fail the preview, which is already starting.
    if (SUCCEEDED(hr)) UpdatePreviewPlacement();
    return hr;
}

HRESULT CEnginePipeline::StartRecord() {
    ComPtr<IMFCaptureSource> source;
    DWORD recordStream = 0, previewStream = 0;
    HRESULT hr = ChosenStreams(&source, &recordStream, &previewStream);
    if (FAILED(hr)) return hr;
    ComPtr<IMFCaptureRecordSink> record;
    hr = GetSinkAs(m_engine.Get(), MF_CAPTURE_ENGINE_SINK_TYPE_RECORD, &record);
    // From here on the first failure skips the remaining calls and is returned, and Apply then
    // fails the pipeline with it.
    if (SUCCEEDED(hr)) hr = record->RemoveAllStreams();
    if (SUCCEEDED(hr)) hr = record->SetOutputFileName(m_path.c_str());

    ComPtr<IMFMediaType> video;
    if (SUCCEEDED(hr)) hr = MFCreateMediaType(video.Put());
    if (SUCCEEDED(hr)) hr = video->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = video->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_H264);
    if (SUCCEEDED(hr)) hr = MFSetAttributeSize(video.Get(), MF_MT_FRAME_SIZE, m_device.uWidth, m_device.uHeight);
    // The rate is stored as a fraction, so 30 becomes 30/1.
    if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(video.Get(), MF_MT_FRAME_RATE, m_device.uFrameRate, 1);
    if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(video.Get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    if (SUCCEEDED(hr)) hr = video->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (SUCCEEDED(hr)) {
        hr = video->SetUINT32(MF_MT_AVG_BITRATE, VideoBitRate(m_device.uWidth, m_device.uHeight, m_device.uFrameRate));
    }
    DWORD sinkStream = 0;
    if (SUCCEEDED(hr)) hr = record->AddStream(recordStream, video.Get(), nullptr, &sinkStream);

    // Asks whether an audio source was really opened, not whether audio was enabled: without a
    // source there is no stream to feed this one.
    if (SUCCEEDED(hr) && m_audioInUse) {
        ComPtr<IMFMediaType> audio;
        hr = MFCreateMediaType(audio.Put());
        if (SUCCEEDED(hr)) hr = audio->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        if (SUCCEEDED(hr)) hr = audio->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_AAC);
        if (SUCCEEDED(hr)) hr = audio->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        if (SUCCEEDED(hr)) hr = audio->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, m_audio.uChannels);
        if (SUCCEEDED(hr)) hr = audio->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, m_audio.uSampleRate);
        if (SUCCEEDED(hr)) hr = audio->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, m_audio.uAvgBytesPerSecond);
        if (SUCCEEDED(hr)) {
            hr = record->AddStream(static_cast<DWORD>(MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_AUDIO), audio.Get(),
                                   nullptr, &sinkStream);
        }
    }
    // This too merely begins the start; the phase becomes Recording when the engine's event says
    // so.
    if (SUCCEEDED(hr)) hr = m_engine->StartRecord();
    return hr;
}

HRESULT CEnginePipeline::PlacePreview(const RECT* source, const RECT* destination) {
    if (source == nullptr || destination == nullptr) return E_POINTER;
    // The rectangles are kept even without an engine. The call then returns S_FALSE, and
    // StartPreview applies them once the preview runs.
    m_source = *source;
    m_destination = *destination;
    m_placed = true;
    return UpdatePreviewPlacement();
}

HRESULT CEnginePipeline::SetFitToWindow(bool fit) {
    m_fit = fit;
    return UpdatePreviewPlacement();
}

// The whole frame into the destination rectangle, or into the whole window when fitting.
HRESULT CEnginePipeline::UpdatePreviewPlacement() {
    if (!m_engine) return S_FALSE;
    RECT target = m_destination;
    // Until PlacePreview has been called there is no destination to use, so the whole client area
    // serves, as it does when fitting.
    if (m_fit || !m_placed) GetClientRect(m_host, &target);
    ComPtr<IMFCapturePreviewSink> preview;
    HRESULT hr = GetSinkAs(m_engine.Get(), MF_CAPTURE_ENGINE_SINK_TYPE_PREVIEW, &preview);
    if (FAILED(hr)) return hr;
    // Normalised coordinates run from 0 to 1, so this covers the whole frame whatever its size in
    // pixels.
    const MFVideoNormalizedRect whole = {0.0f, 0.0f, 1.0f, 1.0f};
    return preview->UpdateVideo(&whole, &target, nullptr);
}

}  // namespace mfengine
