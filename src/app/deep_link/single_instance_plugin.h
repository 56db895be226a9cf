#pragma once
// The `single-instance` plug-in: the first process owns the application; a later launch hands
// its command line to it (through the shell) and ends with 0 before opening a window. The running
// instance passes the hand-off to `on_second_instance`.

#include "shell/plugin.h"

namespace wf {

class SingleInstancePlugin final : public Plugin {
public:
    std::string_view name() const override { return "single-instance"; }
    Status start(Application& app) override;
};

}  // namespace wf
