// The one capture pipeline of the library: a capture engine fed by the chosen camera (and audio
// input), previewing into the host's window and recording into an MP4 file. The engine reports
// its events on its own threads; the pipeline posts each to a message-only window of the thread
// that called WMFInit and acts on it there, so every step and every state callback runs on the
// host's UI thread, in order.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfcaptureengine.h>

#include <atomic>
#include <string>

#include "engine_rules.h"
#include "ostrel/com_object.h"
#include "ostrel/shared_types_win.h"

namespace mfengine {

class CEnginePipeline final : public ostrel::ComObject<IMFCaptureEngineOnEventCallback> {
public:
    // A pipeline bound to host (a window of the calling thread); null when the notification
    // window cannot be made.
    static ostrel::ComPtr<CEnginePipeline> Create(HWND host);

    void SetStateCallback(CaptureEngineStateCallback callback) { m_callback = callback; }
    void SetCameraProperty(const SourceReaderTechnique::DeviceProperty& property);
    void SetAudioProperty(const CaptureEngineTechnique::AudioDeviceProperty& property);
    void SetStreamIndex(int record, int preview) {
        m_recordStream = record;
        m_previewStream = preview;
    }
    HRESULT StartRecording(const wchar_t* path);
    // quiet: a stop before sleep or lock, after which failures are not reported.
    HRESULT StopRecording(bool quiet);
    // Releases the engine and clears the quiet flag.
    void ReleaseEngine();
    HRESULT PlacePreview(const RECT* source, const RECT* destination);
    HRESULT SetFitToWindow(bool fit);
    // Releases the engine and the notification window; nothing is reported afterwards.
    void Close();

    EnginePhase Phase() const { return m_phase; }

    // IMFCaptureEngineOnEventCallback: any thread.
    STDMETHODIMP OnEvent(IMFMediaEvent* event) override;

private:
    explicit CEnginePipeline(HWND host) : m_host(host) {}
    ~CEnginePipeline() override;
    template <typename T, typename... Args>
    friend ostrel::ComPtr<T> ostrel::MakeComObject(Args&&... args);

    static LRESULT CALLBACK NotifierProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // UI thread.
    void HandleEvent(EngineEvent event, HRESULT status);
    void Apply(const EngineStep& step);
    void Report(CaptureEngineState state);
    HRESULT SelectDeviceFormat(IMFCaptureSource* source, DWORD stream);
    HRESULT StartPreview();
    HRESULT StartRecord();
    HRESULT UpdatePreviewPlacement();
    // The engine's source and the streams chosen for the recording and the preview.
    HRESULT ChosenStreams(ostrel::ComPtr<IMFCaptureSource>* source, DWORD* record, DWORD* preview);

    HWND m_host;
    std::atomic<HWND> m_notifier{nullptr};
    CaptureEngineStateCallback m_callback = nullptr;
    ostrel::ComPtr<IMFCaptureEngine> m_engine;
    EnginePhase m_phase = EnginePhase::Idle;
    bool m_quiet = false;
    bool m_audioInUse = false;

    SourceReaderTechnique::DeviceProperty m_device = {};
    std::wstring m_audioName;
    CaptureEngineTechnique::AudioDeviceProperty m_audio = {};
    int m_recordStream = 0;
    int m_previewStream = 1;
    std::wstring m_path;
    RECT m_source = {};
    RECT m_destination = {};
    bool m_placed = false;
    bool m_fit = false;
};

}  // namespace mfengine
