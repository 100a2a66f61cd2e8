// A simulated camera behind the Transport seam: records every request and answers as the test
// scripts it (a reply, an empty reply, no reply, a failed write, a failed read).
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "core/exchange.h"
#include "core/transport.h"
#include "ostrel/last_error.h"
#include "ostrel/shared_types.h"

namespace hidctl_test {

class FakeTransport : public hidctl::Transport {
public:
    enum class Answer { Reply, Empty, TimeOut, WaitFails, ReadFails };
    struct Step {
        Answer answer = Answer::Reply;
        PacketBuffer reply{};
    };

    bool open = true;
    bool writeFails = false;
    uint32_t writeError = 0;       // the system code a failed write leaves
    bool cancelSucceeds = true;
    uint32_t cancelError = 0;
    std::vector<PacketBuffer> writes;       // every request written, in order
    std::vector<bool> overlappedWrites;     // whether each went through the overlapped write
    std::deque<Step> script;                // answers in order; the default answer when empty
    Step defaultStep;
    int reads = 0;

    // Frame-ready interface and handshake events.
    bool frameReadyOpen = false;
    std::deque<Step> frameReadyScript;
    bool eventsExist = true;
    bool grabFrameSignalled = true;
    bool otherHidCallSignalled = true;
    std::vector<std::pair<hidctl::HandshakeEvent, bool>> signals;

    void Reply(const PacketBuffer& reply) { script.push_back(Step{Answer::Reply, reply}); }
    void Then(Answer answer) { script.push_back(Step{answer, {}}); }

    bool CommandChannelOpen() override { return open; }
    bool WriteOverlapped(const uint8_t* report, uint32_t) override { return Write(report, true); }
    bool WriteBlocking(const uint8_t* report) override { return Write(report, false); }
    hidctl::ReadResult ReadReply(uint8_t* report, uint32_t) override {
        ++reads;
        Step step = defaultStep;
        if (!script.empty()) {
            step = script.front();
            script.pop_front();
        }
        return Respond(step, report);
    }
    bool FrameReadyOpen() override { return frameReadyOpen; }
    hidctl::ReadResult ReadFrameReady(uint8_t* report, uint32_t) override {
        Step step{Answer::TimeOut, {}};
        if (!frameReadyScript.empty()) {
            step = frameReadyScript.front();
            frameReadyScript.pop_front();
        }
        return Respond(step, report);
    }
    bool HandshakeEventsExist() override { return eventsExist; }
    bool WaitHandshake(hidctl::HandshakeEvent event, uint32_t) override {
        return eventsExist && (event == hidctl::HandshakeEvent::GrabFrame ? grabFrameSignalled : otherHidCallSignalled);
    }
    void SignalHandshake(hidctl::HandshakeEvent event, bool signalled) override {
        signals.emplace_back(event, signalled);
        (event == hidctl::HandshakeEvent::GrabFrame ? grabFrameSignalled : otherHidCallSignalled) = signalled;
    }

private:
    bool Write(const uint8_t* report, bool overlapped) {
        if (writeFails) {
            ostrel::SetLastErrorCode(writeError);
            return false;
        }
        PacketBuffer copy;
        std::memcpy(copy.bytes, report, sizeof(copy.bytes));
        writes.push_back(copy);
        overlappedWrites.push_back(overlapped);
        return true;
    }
    hidctl::ReadResult Respond(const Step& step, uint8_t* report) {
        switch (step.answer) {
        case Answer::Reply:
            std::memcpy(report, step.reply.bytes, sizeof(step.reply.bytes));
            return {hidctl::ReadOutcome::Completed, 65, false, 0};
        case Answer::Empty: return {hidctl::ReadOutcome::Completed, 0, false, 0};
        case Answer::ReadFails: return {hidctl::ReadOutcome::Failed, 0, false, 0};
        case Answer::TimeOut: return {hidctl::ReadOutcome::TimedOut, 0, cancelSucceeds, cancelError};
        case Answer::WaitFails: return {hidctl::ReadOutcome::WaitFailed, 0, cancelSucceeds, cancelError};
        }
        return {hidctl::ReadOutcome::Failed, 0, false, 0};
    }
};

// Installs a fake transport and the link lock for one test; removes both afterwards.
class BoundFake {
public:
    BoundFake() {
        hidctl::SetTransport(&fake);
        hidctl::CreateHidLock();
    }
    ~BoundFake() {
        hidctl::SetTransport(nullptr);
        hidctl::DeleteHidLock();
    }
    FakeTransport fake;
};

}  // namespace hidctl_test
