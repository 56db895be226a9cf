#pragma once
// How the link's threads reach the front end: an event name and a text payload (which arrives
// as a JSON string, so "{}" stays the string "{}"). The result tells whether it was sent.

#include <string>
#include <string_view>

#include "common/result.h"
#include "events/page_events.h"

namespace wf {

class LinkEvents {
public:
    virtual ~LinkEvents() = default;
    virtual Status emit(PageEvent event, const std::string& text) = 0;
};

}  // namespace wf
