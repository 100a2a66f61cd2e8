/*
 * Keeps one table of served answers and one call log behind a single mutex. A FakeCall takes the
 * mutex in its constructor and looks up its answer there; argument text then gathers in it until
 * Finish appends the whole line and returns the served result. Serve, Reset, ClearLog and Calls
 * lock the same non-recursive mutex, so a thread must not call them while it has a live FakeCall.
 */
#include "ostrel_fakes/fake_exports.h"

#include <cwchar>
#include <map>

namespace ostrel_fakes {

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, Answer>& Answers() {
    static std::map<std::string, Answer> a;
    return a;
}
std::vector<std::string>& TheLog() {
    static std::vector<std::string> l;
    return l;
}
}  // namespace

// The pointer into the map stays good for the whole call, because replacing or clearing answers
// needs the lock held here.
FakeCall::FakeCall(const char* name) : m_lock(Lock()), m_name(name) {
    auto it = Answers().find(name);
    if (it != Answers().end()) m_answer = &it->second;
}

void FakeCall::Bytes(const unsigned char* p, long long n) {
    std::string s = "{";
    for (long long i = 0; p && i < n; ++i) s += (i ? "," : "") + std::to_string(p[i]);
    Add(s + "}");
}

void FakeCall::Text(const wchar_t* p) {
    std::string s = "\"";
    // Text arguments are path or name buffers of 260 characters: no more is read.
    for (int i = 0; p && i < 260 && p[i]; ++i) s += static_cast<char>(p[i]);
    Add(s + "\"");
}

void FakeCall::ServeText(wchar_t* p) {
    if (!m_answer || !p || m_answer->text.empty()) return;
    // A text of 300 characters is cut to 259, which leaves p[259] for the terminator.
    const size_t n = m_answer->text.size() < 259 ? m_answer->text.size() : 259;
    wmemcpy(p, m_answer->text.c_str(), n);
    p[n] = L'\0';
}

int FakeCall::Finish() {
    TheLog().push_back(m_name + "(" + m_args + ")");
    return m_answer ? m_answer->result : 0;
}

void Serve(const std::string& name, int result, const std::vector<uint32_t>& values, const std::wstring& text) {
    std::lock_guard<std::mutex> lock(Lock());
    Answers()[name] = Answer{result, values, text};
}

void Reset() {
    std::lock_guard<std::mutex> lock(Lock());
    Answers().clear();
    TheLog().clear();
}

// Hands out the live vector without locking, so read it when no fake is running on another thread.
const std::vector<std::string>& Log() { return TheLog(); }

void ClearLog() {
    std::lock_guard<std::mutex> lock(Lock());
    TheLog().clear();
}

std::vector<std::string> Calls(const std::string& name) {
    std::lock_guard<std::mutex> lock(Lock());
    std::vector<std::string> calls;
    // The opening parenthesis is part of the match, so a name that merely begins another export's
    // name does not select its calls.
    for (const std::string& c : TheLog())
        if (c.compare(0, name.size() + 1, name + "(") == 0) calls.push_back(c);
    return calls;
}

}  // namespace ostrel_fakes
