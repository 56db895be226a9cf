#pragma once
// Named events from the native core to the page and to native listeners. emit() may be called
// from any thread; the page sink (set by the shell) is responsible for reaching the page on its
// own thread. Native listeners run on the emitting thread, outside the hub's lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "json/json.h"

namespace wf {

// Where emitted events go besides native listeners: the page of the window.
class PageEventSink {
public:
    virtual ~PageEventSink() = default;
    virtual Status deliver(std::string_view event, const Json& payload) = 0;
};

// Every character a letter or digit (any script), or one of "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);
inline constexpr std::string_view kInvalidEventNameText =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// The payload kinds: a text arrives as a JSON string (so "{}" stays a string), nothing as null,
// a record as an object and a JSON value unchanged.
namespace payload {
inline Json text(std::string value) {
    return Json(std::move(value));
}
inline Json unit() {
    return Json(nullptr);
}
}  // namespace payload

using ListenerId = uint64_t;
using NativeListener = std::function<void(const Json& payload)>;

class EventHub {
public:
    EventHub() = default;
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    void set_page_sink(std::shared_ptr<PageEventSink> sink);

    // Checks the name, then hands the payload to the page and to the native listeners of that
    // name. Fails with the name rule's text, or with the page sink's failure.
    Status emit(std::string_view event, const Json& payload);

    ListenerId listen(std::string event, NativeListener listener);
    void unlisten(ListenerId id);

private:
    struct Listener {
        ListenerId id;
        std::string event;
        std::shared_ptr<NativeListener> callback;
    };
    std::vector<std::shared_ptr<NativeListener>> listeners_for(std::string_view event) const;

    mutable std::mutex mutex_;
    std::shared_ptr<PageEventSink> page_sink_;  // guarded by mutex_
    std::vector<Listener> listeners_;           // guarded by mutex_
    ListenerId next_id_ = 1;                    // guarded by mutex_
};

}  // namespace wf
