#include "connector/link_log.h"

#include <cstdio>
#include <string>

namespace wf {
namespace {

void write_line(std::FILE* stream, std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

class StandardLinkLog final : public LinkLog {
  public:
    void line(std::string_view text) override { write_line(stdout, text); }
    void error_line(std::string_view text) override { write_line(stderr, text); }
};

}  // namespace

std::shared_ptr<LinkLog> standard_link_log() {
    static const auto log = std::make_shared<StandardLinkLog>();
    return log;
}

}  // namespace wf
