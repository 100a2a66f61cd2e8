// How session lock and unlock and system sleep and resume stop and restart the preview or a
// recording. A lock during sleep handling, or a sleep while locked, is acted on once: the flag of
// the kind that stopped things holds the state until its own unlock or resume. Portable.
#pragma once

namespace shell {

enum class SessionEvent { Lock = 0, Unlock = 1, Sleep = 2, Resume = 3 };

class SessionStateMachine {
public:
    // What the event asks of the main window.
    enum class Step { None, Stop, Restart };
    // What a stop found running and stopped.
    enum class Stopped { Nothing, Preview, Recording };

    Step OnEvent(SessionEvent event);
    // The stop: a running preview (without a recording) is stopped; otherwise a running recording,
    // unless its error box is already open.
    Stopped Stop(bool previewRunning, bool recording, bool recordingErrorOpen);
    // The restart: whether the resume timer is to be started.
    bool RestartWanted() const { return m_lockStopped || m_sleepStopped; }
    // The resume timer ran: everything is back.
    void Resumed();

    SessionEvent LastEvent() const { return m_event; }
    bool PreviewSuspended() const { return m_previewSuspended; }
    bool LockStopped() const { return m_lockStopped; }
    bool SleepStopped() const { return m_sleepStopped; }

private:
    // The stop flag of the last event's kind.
    void SetSessionStopFlag(bool value);

    SessionEvent m_event = SessionEvent::Lock;
    bool m_previewSuspended = false;
    bool m_lockStopped = false;
    bool m_sleepStopped = false;
};

}  // namespace shell
