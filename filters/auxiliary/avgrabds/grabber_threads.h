// The grabber's decoder and converter threads, woken by the named auto-reset events
// "Decoder1Event" (streaming thread -> decoder) and "FrameRenderEvent" (decoder -> converter).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "ostrel_dshow/unknown.h"

namespace ostrel::aux {

class GrabberThreads {
public:
    // decode and convert are the threads' work after each wake.
    GrabberThreads(std::function<void()> decode, std::function<void()> convert);
    ~GrabberThreads();
    GrabberThreads(const GrabberThreads&) = delete;
    GrabberThreads& operator=(const GrabberThreads&) = delete;

    // Creates both events and starts the converter, then the decoder, at the highest priority.
    // False when an event or a thread cannot be made (nothing is left running then).
    bool Start();
    // Ends both threads and waits for them, then closes the events. Harmless when none run.
    void Stop();
    bool DecoderRunning() const { return m_decoderRunning.load(); }

    void WakeDecoder();
    void WakeConverter();

private:
    enum class Worker { Decoder, Converter };
    struct Thread {
        HANDLE handle = nullptr;
        HANDLE wake = nullptr;  // the worker's named event
    };
    template <Worker kWorker>
    static DWORD WINAPI Main(void* self);
    bool StartOne(Worker worker);
    void StopOne(Worker worker);
    Thread& ThreadOf(Worker worker) { return worker == Worker::Decoder ? m_decoder : m_converter; }
    std::atomic<bool>& RunningOf(Worker worker) {
        return worker == Worker::Decoder ? m_decoderRunning : m_converterRunning;
    }
    void Wake(Worker worker);

    std::function<void()> m_decode;
    std::function<void()> m_convert;
    std::atomic<bool> m_decoderRunning{false};
    std::atomic<bool> m_converterRunning{false};
    // Guards the event handles: the streaming thread signals while another thread may stop.
    dshow::CCritSec m_eventLock;
    Thread m_decoder;
    Thread m_converter;
};

}  // namespace ostrel::aux
