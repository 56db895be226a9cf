/*
 * Passes the link's log lines to the console helpers through one shared object, built once even
 * when several threads ask for it first.
 */
#include "connector/link_log.h"

#include "common/console_line.h"

namespace wf {
namespace {

class StandardLinkLog final : public LinkLog {
public:
    void line(std::string_view text) override { print_status_line(text); }
    void error_line(std::string_view text) override { print_failure_line(text); }
};

}  // namespace

std::shared_ptr<LinkLog> standard_link_log() {
    static const auto log = std::make_shared<StandardLinkLog>();
    return log;
}

}  // namespace wf
