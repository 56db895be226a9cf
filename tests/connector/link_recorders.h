#pragma once
// Recorders for the link's events and diagnostic lines that a test can wait on (bounded by a
// time-out, never a fixed pause).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "connector/link_events.h"
#include "connector/link_log.h"

namespace wf::test {

// A list of texts that grows from any thread.
class WaitableList {
public:
    void add(std::string text) {
        {
            std::scoped_lock lock(mutex_);
            items_.push_back(std::move(text));
        }
        changed_.notify_all();
    }
    std::vector<std::string> items() const {
        std::scoped_lock lock(mutex_);
        return items_;
    }
    size_t count(const std::string& text) const {
        std::scoped_lock lock(mutex_);
        return static_cast<size_t>(std::count(items_.begin(), items_.end(), text));
    }
    // True once `text` has been added at least `times` times.
    bool wait_for(const std::string& text, size_t times = 1,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return static_cast<size_t>(std::count(items_.begin(), items_.end(), text)) >= times;
        });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> items_;  // guarded by mutex_
};

// Events recorded as "name payload"; the event named `refused` (set before the link starts)
// fails instead.
class RecordingEvents final : public LinkEvents {
public:
    Status emit(PageEvent event, const std::string& text) override {
        if (event.name() == refused) return make_error("the page is gone");
        list.add(std::string(event.name()) + " " + text);
        return {};
    }
    WaitableList list;
    std::string refused;
};

// Lines recorded as they are, errors with the prefix "stderr: ".
class RecordingLog final : public LinkLog {
public:
    void line(std::string_view text) override { list.add(std::string(text)); }
    void error_line(std::string_view text) override { list.add("stderr: " + std::string(text)); }
    WaitableList list;
};

}  // namespace wf::test
