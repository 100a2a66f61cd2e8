/*
 * Stands in for the camera by name: Serve stores an answer, Call logs the call as text and returns
 * that answer, and Calls picks the log lines of one export. All callers share the one object from
 * Get, so Reset has to run between tests.
 */
#include "fake_camera.h"

#include <sstream>

namespace fake {

Camera& Camera::Get() {
    static Camera camera;
    return camera;
}

void Camera::Reset() {
    m_served.clear();
    m_log.clear();
    m_silent = false;
}

void Camera::Serve(const std::string& name, int result, std::vector<uint32_t> values) {
    Served s;
    s.result = result;
    for (size_t i = 0; i < values.size() && i < 4; ++i) s.values[i] = values[i];
    m_served[name] = s;
}

int Camera::Call(const std::string& name, const uint32_t* in, int inCount, uint32_t* out, int outCount) {
    std::ostringstream line;
    line << name << "(";
    for (int i = 0; i < inCount; ++i) line << (i ? "," : "") << in[i];
    line << ")";
    m_log.push_back(line.str());
    const bool isGet = out != nullptr;
    if (isGet && m_silent) return 0;
    auto it = m_served.find(name);
    if (it == m_served.end()) return isGet ? 0 : 1;  // unserved Gets fail, Sets succeed
    // Values are copied out even when the served result is 0.
    for (int i = 0; out && i < outCount; ++i) out[i] = it->second.values[i];
    return it->second.result;
}

// Matching includes the opening parenthesis, so a name that begins another one does not match it.
std::vector<std::string> Camera::Calls(const std::string& name) const {
    std::vector<std::string> calls;
    for (const std::string& c : m_log)
        if (c.compare(0, name.size() + 1, name + "(") == 0) calls.push_back(c);
    return calls;
}

}  // namespace fake
