// Captures what this process writes to the debugger output, from any module in it.
//
// OutputDebugString raises a first-chance exception that a debugger would take; a vectored
// handler sees it first. Wine shows OutputDebugStringW only as its narrow form, so both kinds
// are recorded, and a narrow record directly after the wide one of the same call is skipped.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace ostrel_testing {

class DebugOutputCapture {
public:
    DebugOutputCapture() {
        Instance() = this;
        m_handler = AddVectoredExceptionHandler(1, &DebugOutputCapture::Handler);
    }
    ~DebugOutputCapture() {
        RemoveVectoredExceptionHandler(m_handler);
        Instance() = nullptr;
    }
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::wstring> Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    static constexpr DWORD kPrintNarrow = 0x40010006;  // DBG_PRINTEXCEPTION_C
    static constexpr DWORD kPrintWide = 0x4001000A;    // DBG_PRINTEXCEPTION_WIDE_C

    static DebugOutputCapture*& Instance() {
        static DebugOutputCapture* instance = nullptr;
        return instance;
    }

    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
        DebugOutputCapture* self = Instance();
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (self == nullptr || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
        if (record->ExceptionCode == kPrintWide) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_lines.emplace_back(text ? text : L"");
            self->m_skipNextNarrow = true;
        } else if (record->ExceptionCode == kPrintNarrow) {
            const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (self->m_skipNextNarrow) {
                self->m_skipNextNarrow = false;
            } else {
                std::wstring wide;
                for (const char* p = text; p && *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
                self->m_lines.push_back(wide);
            }
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    void* m_handler = nullptr;
    std::mutex m_mutex;
    std::vector<std::wstring> m_lines;
    bool m_skipNextNarrow = false;
};

}  // namespace ostrel_testing
