// An auto-reset event for the tests' worker threads, with the semantics of the grabber's named
// events: a signal sets it, a wait consumes it, and several signals before a wait count as one.
#pragma once

#include <condition_variable>
#include <mutex>

namespace avgrabds_test {

class AutoResetEvent {
public:
    void Set() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_set = true;
        }
        m_cv.notify_one();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_set; });
        m_set = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

}  // namespace avgrabds_test
