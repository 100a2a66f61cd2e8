/*
 * Decides what lock, unlock, sleep and resume do to a running preview or recording, so that one
 * kind of event asks for no step while the other kind holds the stop. OnEvent must come first: it
 * records the event, and Stop and Resumed then write the stop flag belonging to that event.
 */
#include "shell/session_rules.h"

namespace shell {

void SessionStateMachine::SetSessionStopFlag(bool value) {
    switch (m_event) {
    case SessionEvent::Lock:
    case SessionEvent::Unlock:
        m_lockStopped = value;
        break;
    case SessionEvent::Sleep:
    case SessionEvent::Resume:
        m_sleepStopped = value;
        break;
    }
}

SessionStateMachine::Step SessionStateMachine::OnEvent(SessionEvent event) {
    m_event = event;
    switch (event) {
    case SessionEvent::Lock:
        return m_sleepStopped ? Step::None : Step::Stop;
    case SessionEvent::Unlock:
        return m_sleepStopped ? Step::None : Step::Restart;
    case SessionEvent::Sleep:
        return m_lockStopped ? Step::None : Step::Stop;
    case SessionEvent::Resume:
        if (!m_lockStopped) return Step::Restart;
        // Still locked: the coming unlock restarts what the lock stopped.
        m_sleepStopped = false;
        return Step::None;
    }
    return Step::None;
}

SessionStateMachine::Stopped SessionStateMachine::Stop(bool previewRunning, bool recording, bool recordingErrorOpen) {
    // A preview that is already suspended passes its state to the current event's flag, so the
    // flag stays set even when nothing is running now and the result is Nothing.
    SetSessionStopFlag(m_previewSuspended);
    if (previewRunning && !recording) {
        m_previewSuspended = true;
        SetSessionStopFlag(true);
        return Stopped::Preview;
    }
    if (recording && !recordingErrorOpen) {
        m_previewSuspended = true;
        SetSessionStopFlag(true);
        return Stopped::Recording;
    }
    return Stopped::Nothing;
}

void SessionStateMachine::Resumed() {
    m_previewSuspended = false;
    SetSessionStopFlag(false);
}

}  // namespace shell
