// The Rutile camera's H.264 recording: avgrabds hands every compressed sample to
// WriteH264PacketCB on its streaming thread, which stores it in an AVI file through the muxer
// of the portable core. Opening and closing run on the UI thread, opening while the graph is
// stopped.
#include <windows.h>

#include <cwchar>
#include <string>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "recording/h264_avi_writer.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

long long FileSystemFreeSpace(const char* utf8Path) { return H264AviWriter::FreeBytesFor(utf8Path); }

H264AviWriter& Writer() {
    static H264AviWriter writer(H264AviWriter::SteadyMilliseconds, [](const std::string& path) {
        return static_cast<int64_t>(g_h264FreeSpaceSeam(path.c_str()));
    });
    return writer;
}

GUID FourccGuid(const wchar_t* text) {
    const DWORD fourcc = static_cast<DWORD>(text[0]) | static_cast<DWORD>(text[1]) << 8 |
                         static_cast<DWORD>(text[2]) << 16 | static_cast<DWORD>(text[3]) << 24;
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// FFmpeg opens file names as UTF-8 on Windows too, so no folder name is lost to the code page.
std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

}  // namespace

int Configure_RutileForh264Recording() {
    return Guarded(L"Configure_RutileForh264Recording Exception\r\n", 0, [] {
        DebugMessage(1, L"Configure_RutileForh264Recording\r\n");
        DShowManager* manager = DShowManager::GetInstance();
        if (!manager) return 0;
        int width = 0, height = 0;
        manager->GetCurrentResolution(&width, &height);
        wchar_t format[10] = {};
        manager->GetSubTypeString(format);
        const int fps = static_cast<int>(manager->GetFrameRate());
        GUID subtype = GUID_NULL;
        for (const wchar_t* known : {L"MJPG", L"UYVY", L"H264"})
            if (wcscmp(format, known) == 0) subtype = FourccGuid(known);
        g_bFitToWindow = 1;
        EnableFitToWindow();
        manager->StopAndTearDownGraph();  // no sample flows from here on

        wchar_t path[kMaxPathChars] = {};
        PrepareH264Recording(path);
        int result = 0;
        if (path[0] != L'\0' && OpenH264Muxer(Utf8(path).c_str(), width, height, fps))
            result = manager->SetGraphforRutile(width, height, fps, subtype);
        if (!result && State().previewDialog)
            SetTimer(State().previewDialog, kStartFailureTimer, kStartFailureMs, nullptr);
        return result;
    });
}

int PrepareH264Recording(wchar_t* path) {
    return Guarded(L"PrepareH264Recording Exception\r\n", 0, [path] {
        ModuleState& s = State();
        BeginRecordingState();
        Preview::SetCurrentMFTechnique(s.formatIndex);
        DebugMessage(1, L"UIVideoRecording::GetCurrentTechnique....\r\n");
        s.techniqueCopy = Preview::GetCurrentMFTechnique();
        if (CMediaFoundation* bridge = Bridge()) bridge->SetCurrentTechnique(s.techniqueCopy);
        CreateDlgForMFVideoRecord();
        DebugMessage(1, L"PrepareH264Recording ++");
        s.sleepState = 0;
        EnsureVideoFolder();
        if (s.startPending && !s.deviceRemoved) {
            s.startPending = 0;
            if (BuildTargetPath(L"avi")) wcsncpy_s(path, kMaxPathChars, s.targetPath, _TRUNCATE);
            EnableDisableMenuItem(0);
        }
        // The overlays sit on the main window, where the DirectShow preview stays; dialog 183
        // stays hidden and only carries the timers.
        CreateRecordOverlays(s.mainWindow);
        ResizeVideoRecordStateDialog();
        DebugMessage(1, L"PrepareH264Recording --");
        return 1;
    });
}

int OpenH264Muxer(const char* utf8Path, int width, int height, int framesPerSecond) {
    const MuxerOpenResult result = Writer().Open(utf8Path ? utf8Path : "", width, height, framesPerSecond);
    if (result == MuxerOpenResult::Opened) return 1;
    DebugMessage(1, L"OpenH264Muxer failed %d\r\n", static_cast<int>(result));
    return 0;
}

void WriteH264PacketCB(const char* data, int length) {
    if (length < 0) return;
    Writer().Write(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length));
}

void StopH264Recording() {
    Writer().StopWriting();
    if (CloseH264Muxer()) State().targetFinished = 1;
}

int CloseH264Muxer() { return Writer().Close() ? 1 : 0; }

bool EndH264RecordingIfWriterStopped() {
    const WriterStop stop = Writer().Stopped();
    // A stop already handled leaves nothing open.
    if (stop == WriterStop::None || !CloseH264Muxer()) return false;
    DebugMessage(1, stop == WriterStop::DiskFull ? L"WriteH264PacketCB stopped: the disk is full\r\n"
                                                 : L"WriteH264PacketCB stopped: a write failed\r\n");
    // What reached the disk stays: with room kept for the close, the file is finished and whole;
    // after a refused write it holds every packet up to the refusal.
    State().targetFinished = 1;
    // As the library of the technique in use reports a failure.
    if (Preview::GetCurrentMFTechnique() == 1)
        NotifySourceReaderStateCB(SOURCEREADER_FAILED);
    else
        NotifyCaptureEngineStateCB(CAPTUREENGINE_FAILED);
    return true;
}

ostrel::Seam<H264FreeSpaceCheck> g_h264FreeSpaceSeam{&FileSystemFreeSpace};
