#pragma once
// Where the connector link's diagnostic lines go: standard output and standard error, one whole
// line per call (threads never interleave within a line). Tests record them instead.

#include <memory>
#include <string_view>

namespace wf {

class LinkLog {
public:
    virtual ~LinkLog() = default;
    virtual void line(std::string_view text) = 0;
    virtual void error_line(std::string_view text) = 0;
};

std::shared_ptr<LinkLog> standard_link_log();

}  // namespace wf
