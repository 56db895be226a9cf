#include "app/startup_plugins.h"

#include "app/deep_link/deep_link_plugin.h"

namespace wf {
namespace {

// A plug-in whose platform side this build does not provide yet: it takes its place in the order
// and answers none of its commands.
class PlaceholderPlugin final : public Plugin {
  public:
    explicit PlaceholderPlugin(std::string_view name) : name_(name) {}
    std::string_view name() const override { return name_; }

  private:
    std::string_view name_;
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> make_startup_plugins(ShellBackend&,
                                                          const std::vector<std::string>& arguments) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    for (std::string_view name : kStartupPluginOrder) {
        if (name == "deep-link")
            plugins.push_back(std::make_unique<DeepLinkPlugin>(arguments));
        else
            plugins.push_back(std::make_unique<PlaceholderPlugin>(name));
    }
    return plugins;
}

}  // namespace wf
