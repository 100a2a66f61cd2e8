// Helpers shared by hidctl's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/shared_types.h"
#include "ostrel/trace.h"

namespace hidctl_test {

// Shortens the reply wait of the test builds (the product always waits 5000 ms).
void SetReplyWaitMs(uint32_t ms);

// "IIVV IIVV ..." (index and value of each nonzero byte) to a 65-byte report.
inline PacketBuffer ParseSparseReport(const char* text) {
    PacketBuffer report{};
    std::string s(text);
    for (size_t i = 0; i + 4 <= s.size(); i += 5) {
        const unsigned index = static_cast<unsigned>(std::stoul(s.substr(i, 2), nullptr, 16));
        report.bytes[index] = static_cast<uint8_t>(std::stoul(s.substr(i + 2, 2), nullptr, 16));
    }
    return report;
}

// A report whose first bytes are given (the rest zero).
inline PacketBuffer Report(std::initializer_list<int> bytes) {
    PacketBuffer report{};
    size_t i = 0;
    for (int b : bytes) report.bytes[i++] = static_cast<uint8_t>(b);
    return report;
}

// Records the trace text of the native build while it lives.
class TraceRecorder {
public:
    TraceRecorder() {
        Lines().clear();
        ostrel::SetTraceSink(&Record);
    }
    ~TraceRecorder() { ostrel::SetTraceSink(nullptr); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }

private:
    static void Record(const wchar_t* text) { Lines().emplace_back(text); }
};

inline std::vector<uint8_t> Head(const PacketBuffer& report, size_t n) {
    return std::vector<uint8_t>(report.bytes, report.bytes + n);
}

}  // namespace hidctl_test
