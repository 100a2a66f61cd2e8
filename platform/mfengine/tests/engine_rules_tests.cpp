// The capture-engine library's decisions: refused recording requests, the pipeline's steps on
// each engine event, stop requests in every phase and the choice of source streams.
#include <gtest/gtest.h>

#include "engine_rules.h"

using namespace mfengine;

// Pins both the limits and the order of the checks: path, Windows 7, frame rate, then size. Rows
// with several faults show the order: a missing folder on Windows 7 at rate 5 is still reported as
// an invalid path, and 0x0 at rate 0 as too low a frame rate. At the limits, 4096x2304 at rate 10
// passes, while rate 9, width 4098 and height 2306 are refused. 1281 is well under the width
// limit, so it is refused for being odd.
TEST(RecordingRequest, RefusalsInOrder) {
    struct Case {
        const wchar_t* path;
        bool folderExists;
        bool windows7;
        uint32_t width, height, rate;
        std::optional<CaptureEngineState> expected;
    } cases[] = {
        {L"C:\\videos\\a.mp4", true, false, 1280, 720, 30, std::nullopt},
        {L"C:\\videos\\a.MP4", true, false, 4096, 2304, 10, std::nullopt},
        {nullptr, true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"", true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"a.mp4", true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},          // no folder
        {L"C:\\videos\\.mp4", true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"C:\\videos\\a.avi", true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"C:\\videos\\", true, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"C:\\missing\\a.mp4", false, false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH},
        {L"C:\\missing\\a.mp4", false, true, 1280, 720, 5, CAPTUREENGINE_INVALID_FILE_PATH},  // the path first
        {L"C:\\videos\\a.mp4", true, true, 1280, 720, 5, CAPTUREENGINE_WINDOWS7},              // then the system
        {L"C:\\videos\\a.mp4", true, false, 1280, 720, 9, CAPTUREENGINE_FRAMERATE_TOO_LOW},
        {L"C:\\videos\\a.mp4", true, false, 0, 0, 0, CAPTUREENGINE_FRAMERATE_TOO_LOW},
        {L"C:\\videos\\a.mp4", true, false, 0, 720, 30, CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED},
        {L"C:\\videos\\a.mp4", true, false, 1281, 720, 30, CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED},
        {L"C:\\videos\\a.mp4", true, false, 4098, 2160, 30, CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED},
        {L"C:\\videos\\a.mp4", true, false, 3840, 2306, 30, CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED},
    };
    // An expected nullopt means the request is accepted. Whether the folder exists and whether the
    // system is Windows 7 come from the row, so the test needs neither the disk nor a particular
    // Windows.
    for (const Case& c : cases) {
        const RecordingRequest request{c.path, c.folderExists, c.windows7, c.width, c.height, c.rate};
        EXPECT_EQ(RefusalOf(request), c.expected) << (c.path ? c.path : L"(null)") << " " << c.width << "x" << c.height;
    }
    // The folder is the text before the last separator, without the separator itself; both slash
    // styles count. A bare file name gives an empty folder.
    EXPECT_EQ(FolderOf(L"C:\\videos\\a.mp4"), L"C:\\videos");
    EXPECT_EQ(FolderOf(L"C:/videos/a.mp4"), L"C:/videos");
    EXPECT_EQ(FolderOf(L"a.mp4"), L"");
}

// A recording from start to end, and the failures along the way.
TEST(EngineSteps, ARecordingFromInitialisationToStop) {
    // Each row stands alone: the phase goes in as an argument and the next one comes back, so no
    // state carries over between rows. The first four rows chain into a full recording, each one's
    // next phase being the following one's start. In Stopping, a late RecordStarted leads to
    // StopRecord, because the stop was asked for before there was a recording to stop. An Error
    // event fails the pipeline even when its status is success. The quiet flag suppresses the
    // failure report but not the report that recording stopped.
    struct Step {
        EnginePhase phase;
        EngineEvent event;
        bool succeeded;
        bool quiet;
        EngineStep expected;
    } steps[] = {
        {EnginePhase::Initializing, EngineEvent::Initialized, true, false, {EnginePhase::StartingPreview, EngineAction::StartPreview, std::nullopt}},
        {EnginePhase::StartingPreview, EngineEvent::PreviewStarted, true, false, {EnginePhase::StartingRecord, EngineAction::StartRecord, CAPTUREENGINE_PREVIEW_STARTED}},
        {EnginePhase::StartingRecord, EngineEvent::RecordStarted, true, false, {EnginePhase::Recording, EngineAction::None, CAPTUREENGINE_RECORDING_STARTED}},
        {EnginePhase::Recording, EngineEvent::RecordStopped, true, false, {EnginePhase::Stopped, EngineAction::None, CAPTUREENGINE_RECORDING_STOPPED}},
        {EnginePhase::Stopping, EngineEvent::RecordStopped, true, true, {EnginePhase::Stopped, EngineAction::None, CAPTUREENGINE_RECORDING_STOPPED}},
        {EnginePhase::Stopping, EngineEvent::RecordStarted, true, false, {EnginePhase::Stopping, EngineAction::StopRecord, std::nullopt}},
        // failures
        {EnginePhase::Initializing, EngineEvent::Initialized, false, false, {EnginePhase::Failed, EngineAction::None, CAPTUREENGINE_FAILED}},
        {EnginePhase::StartingRecord, EngineEvent::RecordStarted, false, false, {EnginePhase::Failed, EngineAction::None, CAPTUREENGINE_FAILED}},
        {EnginePhase::Recording, EngineEvent::Error, true, false, {EnginePhase::Failed, EngineAction::None, CAPTUREENGINE_FAILED}},
        {EnginePhase::Stopping, EngineEvent::Error, false, true, {EnginePhase::Failed, EngineAction::None, std::nullopt}},  // quiet
        // events that do not fit the phase change nothing
        {EnginePhase::Recording, EngineEvent::PreviewStarted, true, false, {EnginePhase::Recording, EngineAction::None, std::nullopt}},
        {EnginePhase::Recording, EngineEvent::Other, false, false, {EnginePhase::Recording, EngineAction::None, std::nullopt}},
        {EnginePhase::Failed, EngineEvent::RecordStopped, true, false, {EnginePhase::Failed, EngineAction::None, std::nullopt}},
        {EnginePhase::Idle, EngineEvent::Error, false, false, {EnginePhase::Idle, EngineAction::None, std::nullopt}},
        {EnginePhase::Stopped, EngineEvent::Error, false, false, {EnginePhase::Stopped, EngineAction::None, std::nullopt}},
    };
    // Rows count from 0 in the messages, so row 5 is the late RecordStarted in Stopping and row 6
    // the first failure.
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const Step& s = steps[i];
        const EngineStep got = OnEngineEvent(s.phase, s.event, s.succeeded, s.quiet);
        // The three parts are checked separately with EXPECT, so one run shows every part of a row
        // that differs.
        EXPECT_EQ(got.next, s.expected.next) << "row " << i;
        EXPECT_EQ(got.action, s.expected.action) << "row " << i;
        EXPECT_EQ(got.report, s.expected.report) << "row " << i;
    }
}

// A stop request is answered by phase alone: finish a running recording, wait for one that is
// starting, drop the engine, or do nothing.
TEST(EngineSteps, StopRequests) {
    EXPECT_EQ(OnStopRequest(EnginePhase::Recording).action, EngineAction::StopRecord);
    EXPECT_EQ(OnStopRequest(EnginePhase::Recording).next, EnginePhase::Stopping);
    // The engine has not confirmed the recording yet, so only the phase changes; StopRecord
    // follows when RecordStarted arrives in Stopping.
    EXPECT_EQ(OnStopRequest(EnginePhase::StartingRecord).action, EngineAction::None);
    EXPECT_EQ(OnStopRequest(EnginePhase::StartingRecord).next, EnginePhase::Stopping);
    // In these phases no recording is running or about to be confirmed, so there is no stop event
    // to wait for: the engine is released and the phase goes straight to Idle.
    for (EnginePhase early : {EnginePhase::Initializing, EnginePhase::StartingPreview, EnginePhase::Failed, EnginePhase::Stopped}) {
        EXPECT_EQ(OnStopRequest(early).action, EngineAction::ReleaseEngine);
        EXPECT_EQ(OnStopRequest(early).next, EnginePhase::Idle);
    }
    // Idle has nothing to stop, and in Stopping a second request must not issue StopRecord twice.
    EXPECT_EQ(OnStopRequest(EnginePhase::Idle).action, EngineAction::None);
    EXPECT_EQ(OnStopRequest(EnginePhase::Stopping).action, EngineAction::None);
}

// The arguments are the wanted index, the stream count and the fallback. An index from 0 to count
// - 1 is kept; 1 of 1 and -1 give the fallback. The fallback 99 lies outside both counts, so it
// cannot be mistaken for an accepted index.
TEST(EngineSteps, StreamChoice) {
    EXPECT_EQ(ChooseStream(0, 2, 99), 0u);
    EXPECT_EQ(ChooseStream(1, 2, 99), 1u);
    EXPECT_EQ(ChooseStream(1, 1, 99), 99u);  // a one-stream camera: the engine's own choice
    EXPECT_EQ(ChooseStream(-1, 2, 99), 99u);
}
