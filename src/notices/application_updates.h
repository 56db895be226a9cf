#pragma once
// get_application_updates: fetches the maker's notices document from its web site and hands it
// to the page as the event "application-update". Nothing is kept between calls.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "events/event_hub.h"
#include "events/page_events.h"

namespace wf {

inline constexpr PageEvent kApplicationUpdateEvent{"application-update"};

struct NoticesFetchOptions {
    // Read once per call; the whole seconds since 1970 bust caches.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
    std::chrono::milliseconds time_limit{15000};  // for the whole request
};

// site_base + "/notifications?_=" + seconds; a trailing "/" of the base is not doubled.
std::string notices_url(std::string_view site_base, uint64_t seconds);

// Fetches, parses and emits; fails with the texts the page shows ("HTTP request failed with
// status 404 Not Found: missing"), in which case nothing was emitted.
Status get_application_updates(EventHub& events, std::string_view site_base,
                               const NoticesFetchOptions& options = {});

}  // namespace wf
