// Test doubles of the camera exports and the prompts: every call is logged as text
// ("SetFlip(3)"), and each export answers with a result and values the test serves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "xudialogs/engine.h"
#include "xudialogs/host.h"

namespace fake {

struct Served {
    int result = 1;
    uint32_t values[4] = {};
};

class Camera {
public:
    static Camera& Get();
    void Reset();
    void Serve(const std::string& name, int result, std::vector<uint32_t> values = {});
    // Makes every Get fail, as a camera that answers nothing.
    void Silence() { m_silent = true; }

    int Call(const std::string& name, const uint32_t* in, int inCount, uint32_t* out, int outCount);
    const std::vector<std::string>& Log() const { return m_log; }
    std::vector<std::string> Calls(const std::string& name) const;
    void ClearLog() { m_log.clear(); }

private:
    std::map<std::string, Served> m_served;
    std::vector<std::string> m_log;
    bool m_silent = false;
};

// Adapters of the engine's signatures: the Nth registered name.
extern const char* const kNames[];
template <int N> int Set(const uint32_t* in) { return Camera::Get().Call(kNames[N], in, in ? 4 : 0, nullptr, 0); }
template <int N> int Get(uint32_t* out) { return Camera::Get().Call(kNames[N], nullptr, 0, out, 4); }

struct Message {
    HWND owner;
    std::wstring text;
    std::wstring title;  // "<null>" for no title
    UINT type;
};

class Prompts final : public xudialogs::UserPrompts {
public:
    int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) override {
        messages.push_back({owner, text ? text : L"", title ? title : L"<null>", type});
        return answer;
    }
    bool ChooseFileToOpen(HWND, const wchar_t*, DWORD flags, wchar_t* path, size_t capacity) override {
        fileFlags = flags;
        if (chosenFile.empty()) return false;
        wcsncpy_s(path, capacity, chosenFile.c_str(), _TRUNCATE);
        return true;
    }
    std::vector<Message> messages;
    int answer = IDOK;
    std::wstring chosenFile;
    DWORD fileFlags = 0;
};

class Host final : public xudialogs::DialogHost {
public:
    int SelectedCamera() override { return camera; }
    void GetSerialText(wchar_t* out, size_t capacity) override { wcsncpy_s(out, capacity, serial.c_str(), _TRUNCATE); }
    void SetSerialText(const wchar_t* text) override { serial = text; }
    bool ReportStreamMode(int mode) override { streamModes.push_back(mode); return true; }
    int DovranYuy2Flag() override { return 0; }
    int UyvyFormatSelectedWulfenite() override { return uyvy; }
    int camera = -1;
    int uyvy = 0;
    std::wstring serial = L"00";
    std::vector<int> streamModes;
};

}  // namespace fake
