#pragma once
// A page that records every event it is sent, or refuses them all as a closed page would.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/event_hub.h"

namespace wf::test {

struct RecordingSink final : PageEventSink {
    Status deliver(std::string_view event, const Json& payload) override {
        if (fail) return make_error("page gone");
        seen.emplace_back(std::string(event), payload);
        return {};
    }
    bool fail = false;
    std::vector<std::pair<std::string, Json>> seen;
};

}  // namespace wf::test
