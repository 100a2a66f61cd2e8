/*
 * Plays the camera's side of the link over instances of one named pipe, which the real link code
 * opens by path like a device. The order of the Listen calls fixes each instance's role: the first
 * takes requests, the second carries replies and a third, if made, sends frame-ready reports. A
 * thread running Serve records each request and answers it with the next scripted step, or the
 * default reply once the script is empty. The mutex guards the script, default reply and request
 * log, which the test's threads share with it. BindToPipe must come before Start.
 */
#include "win/pipe_camera.h"

#include <cstring>

#include "core/exchange.h"
#include "win/link_win.h"

namespace hidctl_test {

PipeCamera::PipeCamera() {
    static LONG counter = 0;
    m_path = L"\\\\.\\pipe\\ostrel-hidctl-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(InterlockedIncrement(&counter));
    // Manual-reset, so once set it stays set for whichever wait in Serve meets it next.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

PipeCamera::~PipeCamera() {
    SetEvent(m_stop);
    if (m_thread.joinable()) m_thread.join();
    for (HANDLE h : m_instances) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    CloseHandle(m_stop);
}

bool PipeCamera::Listen() {
    HANDLE pipe = CreateNamedPipeW(m_path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 3, 1024, 1024, 0, nullptr);
    // Stored even when creation failed, because the other methods find an instance by its
    // position.
    m_instances.push_back(pipe);
    return pipe != INVALID_HANDLE_VALUE;
}

void PipeCamera::Start() { m_thread = std::thread([this] { Serve(); }); }

void PipeCamera::Unplug() {
    // The thread has to end first, as it may have a read pending on the handle closed below.
    SetEvent(m_stop);
    if (m_thread.joinable()) m_thread.join();
    DisconnectNamedPipe(m_instances[0]);
    CloseHandle(m_instances[0]);
    m_instances[0] = INVALID_HANDLE_VALUE;
}

void PipeCamera::Script(Answer answer, const PacketBuffer& reply, DWORD delayMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(Step{answer, reply, delayMs});
}

void PipeCamera::SetDefaultReply(const PacketBuffer& reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultReply = reply;
}

std::vector<PacketBuffer> PipeCamera::Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool PipeCamera::WriteMessage(HANDLE pipe, const void* data, DWORD bytes) {
    OVERLAPPED o = {};
    o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(pipe, data, bytes, &written, &o);
    // Waits for the end of the write, since the OVERLAPPED and the event are gone once this
    // returns.
    if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(pipe, &o, &written, TRUE);
    CloseHandle(o.hEvent);
    return ok != FALSE;
}

bool PipeCamera::SendFrameReady(const PacketBuffer& report) {
    return m_instances.size() > 2 && WriteMessage(m_instances[2], report.bytes, sizeof(report.bytes));
}

void PipeCamera::Serve() {
    HANDLE requests = m_instances[0];
    HANDLE replies = m_instances[1];
    OVERLAPPED o = {};
    o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (;;) {
        PacketBuffer request{};
        DWORD got = 0;
        ResetEvent(o.hEvent);
        if (!ReadFile(requests, request.bytes, sizeof(request.bytes), &got, &o) && GetLastError() != ERROR_IO_PENDING) break;
        HANDLE waits[2] = {o.hEvent, m_stop};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            // Cancelling only asks; the wait that follows makes sure the system is done with
            // request and o before they go out of scope.
            CancelIo(requests);
            GetOverlappedResult(requests, &o, &got, TRUE);
            break;
        }
        if (!GetOverlappedResult(requests, &o, &got, TRUE)) break;
        Step step{Answer::Reply, {}, 0};
        {
            // Held only while recording and choosing the step, so Requests() can see a request
            // while its late reply is still being delayed.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            step.reply = m_defaultReply;
            if (!m_script.empty()) {
                step = m_script.front();
                m_script.pop_front();
            }
        }
        switch (step.answer) {
        case Answer::Reply: WriteMessage(replies, step.reply.bytes, sizeof(step.reply.bytes)); break;
        // A message of zero bytes still completes the reader's pending read, with a length of 0.
        case Answer::Empty: WriteMessage(replies, step.reply.bytes, 0); break;
        case Answer::Silent: break;
        case Answer::Late:
            // The stop event doubles as the delay timer: if it is set first, the reply is dropped
            // and shutdown need not sit out the delay.
            if (WaitForSingleObject(m_stop, step.delayMs) == WAIT_TIMEOUT) WriteMessage(replies, step.reply.bytes, sizeof(step.reply.bytes));
            break;
        }
    }
    CloseHandle(o.hEvent);
}

bool BindToPipe(PipeCamera& camera) {
    // Each instance is opened before the next is created, so the client can only connect to the
    // one meant for it. Creating both first would leave the pairing to the system.
    if (!camera.Listen() || !hidctl::win::OpenWriteHandle(camera.Path().c_str())) return false;
    if (!camera.Listen() || !hidctl::win::OpenReadHandle(camera.Path().c_str())) return false;
    if (!hidctl::win::CreateOverlappedEvent()) return false;
    hidctl::CreateHidLock();
    return true;
}

void Unbind() {
    hidctl::win::CloseBinding();
    hidctl::DeleteHidLock();
}

}  // namespace hidctl_test
