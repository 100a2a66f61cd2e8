#include "grabber_threads.h"

#include <utility>

#include "avgrabds/worker_loop.h"

namespace ostrel::aux {

namespace {
const wchar_t kDecoderEventName[] = L"Decoder1Event";
const wchar_t kConverterEventName[] = L"FrameRenderEvent";
// How long a stop waits for a thread before waking it again. The events are named, so another
// grabber in the session may take a wake meant for this one.
constexpr DWORD kStopPollMs = 20;
}  // namespace

GrabberThreads::GrabberThreads(std::function<void()> decode, std::function<void()> convert)
    : m_decode(std::move(decode)), m_convert(std::move(convert)) {}

GrabberThreads::~GrabberThreads() { Stop(); }

bool GrabberThreads::Start() {
    Stop();
    if (StartOne(Worker::Converter) && StartOne(Worker::Decoder)) return true;
    Stop();
    return false;
}

bool GrabberThreads::StartOne(Worker worker) {
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE,
                               worker == Worker::Decoder ? kDecoderEventName : kConverterEventName);
    if (!wake) return false;
    {
        dshow::CAutoLock lock(&m_eventLock);
        ThreadOf(worker).wake = wake;
    }
    // Running before the thread exists: a stop that comes first is never undone by the thread.
    RunningOf(worker) = true;
    HANDLE thread = CreateThread(nullptr, 0, worker == Worker::Decoder ? Main<Worker::Decoder> : Main<Worker::Converter>, this,
                                 CREATE_SUSPENDED, nullptr);
    if (!thread) {
        RunningOf(worker) = false;
        return false;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
    ThreadOf(worker).handle = thread;
    ResumeThread(thread);
    return true;
}

void GrabberThreads::Stop() {
    m_decoderRunning = false;
    m_converterRunning = false;
    StopOne(Worker::Decoder);
    StopOne(Worker::Converter);
}

void GrabberThreads::StopOne(Worker worker) {
    Thread& t = ThreadOf(worker);
    if (t.handle) {
        do {
            Wake(worker);
        } while (WaitForSingleObject(t.handle, kStopPollMs) == WAIT_TIMEOUT);
        CloseHandle(t.handle);
        t.handle = nullptr;
    }
    dshow::CAutoLock lock(&m_eventLock);
    if (t.wake) {
        CloseHandle(t.wake);
        t.wake = nullptr;
    }
}

void GrabberThreads::Wake(Worker worker) {
    dshow::CAutoLock lock(&m_eventLock);
    if (HANDLE wake = ThreadOf(worker).wake) SetEvent(wake);
}

void GrabberThreads::WakeDecoder() { Wake(Worker::Decoder); }
void GrabberThreads::WakeConverter() { Wake(Worker::Converter); }

template <GrabberThreads::Worker kWorker>
DWORD WINAPI GrabberThreads::Main(void* p) {
    auto* self = static_cast<GrabberThreads*>(p);
    HANDLE wake = self->ThreadOf(kWorker).wake;  // closed only after this thread has ended
    const std::function<void()>& body = kWorker == Worker::Decoder ? self->m_decode : self->m_convert;
    avgrabds::RunWorker(self->RunningOf(kWorker), [wake] { WaitForSingleObject(wake, INFINITE); }, body);
    return 0;
}

}  // namespace ostrel::aux
