// The call log and the served answers that the fakes of the camera libraries' exports share
// (hidctl's generated fakes, xuctl's). One log for both, in call order: a fake logs its call as
// "Name(1,2,{3,4},\"text\")" (value arguments in order, byte arrays by their length, texts in
// quotes; out-parameters are not logged) and answers what the test served for its name. By
// default a fake answers nothing: it returns 0 and leaves its outputs untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel_fakes {

// Result and out values of the named export: values fill its out-parameters in order (an array
// out-parameter takes them as its elements); text fills a wide-text out-parameter.
void Serve(const std::string& name, int result, const std::vector<uint32_t>& values = {},
           const std::wstring& text = L"");
void Reset();  // forgets every served answer and the log
const std::vector<std::string>& Log();
void ClearLog();
std::vector<std::string> Calls(const std::string& name);  // the logged calls of one export

struct Answer {
    int result = 0;
    std::vector<uint32_t> values;
    std::wstring text;
};

// One call of a fake: collects the logged arguments, serves the outputs of the served answer and
// logs the call when it finishes. Holds the fakes' lock while it lives.
class FakeCall {
public:
    explicit FakeCall(const char* name);
    void Value(long long v) { Add(std::to_string(v)); }
    void Bytes(const unsigned char* p, long long n);
    void Text(const wchar_t* p);  // logs at most 260 characters
    template <typename T>
    void Serve(T* p) {
        if (m_answer && p && m_next < m_answer->values.size()) *p = static_cast<T>(m_answer->values[m_next]);
        ++m_next;
    }
    template <typename T>
    void ServeArray(T* p, long long n) {
        for (long long i = 0; i < n; ++i) Serve(p ? p + i : nullptr);
    }
    void ServeText(wchar_t* p);  // the caller's buffer holds the served text (at most 259 characters)
    int Finish();

private:
    void Add(const std::string& s) { m_args += (m_args.empty() ? "" : ",") + s; }
    std::lock_guard<std::mutex> m_lock;
    std::string m_name, m_args;
    const Answer* m_answer = nullptr;
    size_t m_next = 0;
};

}  // namespace ostrel_fakes
