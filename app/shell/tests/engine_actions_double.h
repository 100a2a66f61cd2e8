// The engine actions answered by the test: every action is recorded with its argument and
// answered with what the test set (0 unless set).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/engine_actions.h"

namespace shell_test {

class RecordingEngineActions final : public shell::EngineActions {
public:
    int Run(shell::EngineAction action, int argument) override {
        calls.emplace_back(action, argument);
        const auto answer = answers.find(action);
        return answer == answers.end() ? 0 : answer->second;
    }
    // How often the action ran (with the argument, when one is given).
    int Count(shell::EngineAction action, int argument = -1) const {
        int n = 0;
        for (const auto& call : calls)
            if (call.first == action && (argument < 0 || call.second == argument)) ++n;
        return n;
    }
    // The names of the actions that ran, in order, leaving out the state queries.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            switch (call.first) {
            case shell::EngineAction::PreviewRunning:
            case shell::EngineAction::GetVideoRecordingState:
            case shell::EngineAction::IsH264Subtype:
            case shell::EngineAction::VideoFormat:
            case shell::EngineAction::CurrentWidth:
            case shell::EngineAction::CurrentHeight:
            case shell::EngineAction::GetCurrentMFTechnique:
                continue;
            default:
                out.push_back(shell::NameOf(call.first));
            }
        }
        return out;
    }
    std::vector<std::pair<shell::EngineAction, int>> calls;
    std::map<shell::EngineAction, int> answers;
};

// The shell's "open" and the restart, recorded.
class RecordingShellCalls final : public shell::ShellCalls {
public:
    bool Open(HWND, const wchar_t* file) override {
        opened.emplace_back(file ? file : L"");
        return true;
    }
    bool StartProcess(const wchar_t* path) override {
        started.emplace_back(path ? path : L"");
        return true;
    }
    std::vector<std::wstring> opened, started;
};

}  // namespace shell_test
