// A simulated camera on a message-mode named pipe. The link opens the pipe with the calls it
// uses for a HID interface (a synchronous write handle, an overlapped read handle), so the real
// waits, time-outs, cancels and error codes of the exchanges run against it.
#pragma once

#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/shared_types.h"

namespace hidctl_test {

class PipeCamera {
public:
    enum class Answer { Reply, Empty, Silent, Late };

    PipeCamera();
    ~PipeCamera();
    PipeCamera(const PipeCamera&) = delete;
    PipeCamera& operator=(const PipeCamera&) = delete;

    const std::wstring& Path() const { return m_path; }
    // The next client open connects to this instance: requests first, then replies, then
    // frame-ready reports.
    bool Listen();
    // Serves requests: each takes the next scripted answer (or the default reply).
    void Start();
    // Closes the request instance, so the client's writes fail.
    void Unplug();

    void Script(Answer answer, const PacketBuffer& reply = PacketBuffer{}, DWORD delayMs = 0);
    void SetDefaultReply(const PacketBuffer& reply);
    std::vector<PacketBuffer> Requests();
    // Writes one report on the third instance (the frame-ready interface).
    bool SendFrameReady(const PacketBuffer& report);

private:
    struct Step {
        Answer answer;
        PacketBuffer reply;
        DWORD delayMs;
    };
    void Serve();
    bool WriteMessage(HANDLE pipe, const void* data, DWORD bytes);

    std::wstring m_path;
    std::vector<HANDLE> m_instances;
    HANDLE m_stop = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<Step> m_script;
    PacketBuffer m_defaultReply{};
    std::vector<PacketBuffer> m_requests;
};

// Binds the link's command handles to the camera's pipe, with the OVERLAPPED event and the lock,
// as the search does for a HID interface; Unbind releases them.
bool BindToPipe(PipeCamera& camera);
void Unbind();

}  // namespace hidctl_test
