// The frame-storage camera's frame-request thread: the camera stores frames and sends each one
// only when asked, so while it previews this thread waits for its frame-ready reports and asks
// for a preview frame after each (and, at 0 fps in stream mode 1, after every wait without one).
#include <windows.h>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture_core/frame_request.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "engine_internal.h"
#include "hidctl.h"
#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"

using namespace capture;

DWORD WINAPI DShowManager::FrameRequestThread(void* parameter) {
    auto* instance = static_cast<DShowManager*>(parameter);
    if (!instance) return 0;
    return GuardedDetail(L"FrameRequestThread exception\r\n", 0ul, [&]() -> DWORD {
        while (instance->m_bFrameRequestRun) {
            PacketBuffer report = {};
            const bool arrived = GetFrameReadyStatus(report.bytes) != 0;
            switch (NextFrameRequest(arrived, report.bytes[kFrameReadyByte], g_eMagnetiteStreamMode,
                                     instance->m_formats->FrameRate(), instance->m_graph->Running() != 0)) {
                case FrameRequest::Grab:
                    GrabPreviewFrameMagnetite(1);
                    break;
                case FrameRequest::GrabAtZeroFps:
                    GrabPreviewFrameMagnetite(1);
                    LOG0(L"Grab frame requested at 0 fps...\r\n");
                    break;
                case FrameRequest::None:
                    break;
            }
        }
        return 0;
    });
}

void CreateFrameRequestThread() {
    DShowManager* instance = DShowManager::GetInstance();
    GuardedDetail(L"CreateFrameRequestThread exception\r\n", 0, [&]() -> int {
        instance->destroyFrameRequestThread();
        // Raised before the thread starts, so a stop that follows at once is not lost.
        InterlockedExchange(&instance->m_bFrameRequestRun, 1);
        instance->m_hFrameRequestThread = CreateThread(nullptr, 0, DShowManager::FrameRequestThread, instance, 0, nullptr);
        if (!instance->m_hFrameRequestThread) InterlockedExchange(&instance->m_bFrameRequestRun, 0);
        return 0;
    });
}

void DShowManager::destroyFrameRequestThread() {
    GuardedDetail(L"destroyFrameRequestThread exception\r\n", 0, [&]() -> int {
        if (m_eSelectedCamera != CameraMagnetite) return 0;
        InterlockedExchange(&m_bFrameRequestRun, 0);
        if (!m_hFrameRequestThread) return 0;
        // It ends after its current wait for a frame-ready report (at most five seconds).
        WaitForSingleObject(m_hFrameRequestThread, INFINITE);
        DWORD exitCode = STILL_ACTIVE;
        if (GetExitCodeThread(m_hFrameRequestThread, &exitCode) && exitCode == 0) {
            LOG0(L"destroyFrameRequestThread ThExitCode = %d \n", exitCode);
        }
        CloseHandle(m_hFrameRequestThread);
        m_hFrameRequestThread = nullptr;
        return 0;
    });
}
