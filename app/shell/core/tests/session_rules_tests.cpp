// Lock, unlock, sleep and resume: what is stopped, when the restart is scheduled, and that an
// event of the other kind does not act twice.
#include <gtest/gtest.h>

#include "shell/session_rules.h"

namespace {

using shell::SessionEvent;
using Machine = shell::SessionStateMachine;
using Step = Machine::Step;
using Stopped = Machine::Stopped;

// The full round for one kind of event: Lock asks for the stop, Stop sets the lock flag and the
// suspended state, and Resumed after Unlock clears both.
TEST(SessionStateMachine, LockStopsThePreviewAndUnlockRestartsIt) {
    Machine m;
    ASSERT_EQ(m.OnEvent(SessionEvent::Lock), Step::Stop);
    EXPECT_EQ(m.Stop(true, false, false), Stopped::Preview);
    EXPECT_TRUE(m.LockStopped());
    EXPECT_TRUE(m.PreviewSuspended());
    ASSERT_EQ(m.OnEvent(SessionEvent::Unlock), Step::Restart);
    EXPECT_TRUE(m.RestartWanted());
    m.Resumed();
    EXPECT_FALSE(m.LockStopped());
    EXPECT_FALSE(m.PreviewSuspended());
    EXPECT_FALSE(m.RestartWanted());
}

// Resume still answers Restart because no lock holds the stop. RestartWanted is what tells the
// caller that nothing had been suspended, so both have to be asked.
TEST(SessionStateMachine, NothingRunningMeansNothingToRestart) {
    Machine m;
    ASSERT_EQ(m.OnEvent(SessionEvent::Sleep), Step::Stop);
    EXPECT_EQ(m.Stop(false, false, false), Stopped::Nothing);
    ASSERT_EQ(m.OnEvent(SessionEvent::Resume), Step::Restart);
    EXPECT_FALSE(m.RestartWanted());
}

// With the error box open neither branch of Stop applies: the preview branch needs no recording
// and the recording branch needs the box closed. The lock flag therefore stays clear.
TEST(SessionStateMachine, ARecordingIsStoppedUnlessItsErrorBoxIsOpen) {
    Machine m;
    m.OnEvent(SessionEvent::Lock);
    EXPECT_EQ(m.Stop(true, true, false), Stopped::Recording);
    Machine open;
    open.OnEvent(SessionEvent::Lock);
    EXPECT_EQ(open.Stop(true, true, true), Stopped::Nothing);
    EXPECT_FALSE(open.LockStopped());
}

// Lock holds the stop, so Sleep and Resume give None and leave the suspended state alone. Only
// Unlock gives Restart, and RestartWanted is still true by then.
TEST(SessionStateMachine, SleepWhileLockedIsResumedByTheUnlockOnly) {
    Machine m;
    m.OnEvent(SessionEvent::Lock);
    m.Stop(true, false, false);
    EXPECT_EQ(m.OnEvent(SessionEvent::Sleep), Step::None);
    EXPECT_EQ(m.OnEvent(SessionEvent::Resume), Step::None);
    EXPECT_FALSE(m.SleepStopped());
    EXPECT_EQ(m.OnEvent(SessionEvent::Unlock), Step::Restart);
    EXPECT_TRUE(m.RestartWanted());
    m.Resumed();
    EXPECT_FALSE(m.RestartWanted());
}

// The mirror case, with sleep holding the stop. Lock and Unlock change the recorded event, but
// Resume records itself before Resumed runs, so the sleep flag is the one cleared.
TEST(SessionStateMachine, LockDuringSleepHandlingIsNotActedOnTwice) {
    Machine m;
    m.OnEvent(SessionEvent::Sleep);
    m.Stop(true, false, false);
    EXPECT_TRUE(m.SleepStopped());
    EXPECT_EQ(m.OnEvent(SessionEvent::Lock), Step::None);
    EXPECT_EQ(m.OnEvent(SessionEvent::Unlock), Step::None);
    EXPECT_EQ(m.OnEvent(SessionEvent::Resume), Step::Restart);
    EXPECT_TRUE(m.RestartWanted());
    m.Resumed();
    EXPECT_FALSE(m.SleepStopped());
}

}  // namespace
