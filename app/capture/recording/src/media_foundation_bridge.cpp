#include <cwchar>
#include <initializer_list>

#include "capture/video_recording.h"
#include "mfengine.h"
#include "mfgrab.h"
#include "recording_guard.h"
#include "tracelog.h"

using recording::Guarded;

namespace {

constexpr size_t kRecordPathChars = 130;  // the bridge copies at most 129 characters of a path

}  // namespace

CMediaFoundation* CMediaFoundation::GetInstance() {
    return Guarded(L"CMediaFoundation::GetInstance Exception \r\n", static_cast<CMediaFoundation*>(nullptr),
                   [] { return new CMediaFoundation(); });
}

CMediaFoundation::CMediaFoundation() {
    try {
        m_pReader = GetInstances();
        m_pEngine = ::GetInstance();
        m_pEngineRecord = new SourceReaderTechnique::DeviceProperty();
        m_pReaderRecord = new SourceReaderTechnique::DeviceProperty();
        m_pAudioRecord = new CaptureEngineTechnique::AudioDeviceProperty();
    } catch (...) {
        DebugMessage(1, L"CMediaFoundation::Constructor Exception \r\n");
    }
}

CMediaFoundation::~CMediaFoundation() {
    delete m_pEngineRecord;
    delete m_pReaderRecord;
    delete m_pAudioRecord;
}

int CMediaFoundation::MFStartup() {
    return Guarded(L"CMediaFoundation::MFStartup Exception\r\n", 0, [&] {
        if (!m_pEngine) return 0;
        // Media Foundation is started once for the process, through the capture-engine library.
        return m_pEngine->WMFStartup() >= 0 ? 1 : 0;
    });
}

int CMediaFoundation::MFShutdown() {
    return Guarded(L"CMediaFoundation::MFShutdown Exception\r\n", 0, [&] {
        if (!m_pEngine) return 0;
        return m_pEngine->WMFShutdown() >= 0 ? 1 : 0;
    });
}

void CMediaFoundation::MFDeInitialize() {
    Guarded(L"CMediaFoundation::MFDeInitialize Exception\r\n", 0, [&] {
        if (!m_pEngine || !m_pReader) return 0;
        if (m_nTechnique != 0 && m_nTechnique != 1) return 0;
        m_pEngine->WMFDeInit();
        WMFDeInit();
        return 0;
    });
}

int CMediaFoundation::MFStopVideoCapture() {
    return Guarded(L"CMediaFoundation::MFStopVideoCapture Exception\r\n", 0, [&] {
        if (!m_pEngine || !m_pReader) return 0;
        HRESULT hr;
        if (m_nTechnique == 0) {
            KillTimer(m_hMainWindow, 1027);
            hr = m_pEngine->WMFStopVideoCapture();
        } else if (m_nTechnique == 1) {
            KillTimer(m_hMainWindow, 1027);
            hr = WMFStopVideoCapture();
        } else {
            return 0;
        }
        return hr >= 0 ? 1 : 0;
    });
}

void CMediaFoundation::MFSetFitToWindowState(int fit) {
    Guarded(L"CMediaFoundation::MFSetFitToWindowState Exception\r\n", 0, [&] {
        if (!m_pEngine || !m_pReader) return 0;
        if (m_nTechnique == 0) m_pEngine->WMFSetFitToWindow(fit);
        else if (m_nTechnique == 1) WMFSetFitToWindow(fit);
        return 0;
    });
}

int CMediaFoundation::SetCurrentTechnique(int technique) { return m_nTechnique = technique; }

void CMediaFoundation::SetWindowHandles(HWND mainWindow, HWND statusBar) {
    m_hMainWindow = mainWindow;
    m_hStatusBar = statusBar;
}

void CMediaFoundation::SetDevicePath(const wchar_t* path) {
    for (SourceReaderTechnique::DeviceProperty* record : {m_pReaderRecord, m_pEngineRecord})
        if (record) wcsncpy_s(record->tzVideoDevicePath, kRecordPathChars, path ? path : L"", _TRUNCATE);
}
