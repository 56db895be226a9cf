// wrenfold: the program users run. The application on the GTK desktop shell, serving the
// embedded front end.
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_application.h"
#include "product_identity.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/test_hooks.h"
#include "shell/xdg_app_paths.h"

namespace wf::generated {
extern const EmbeddedTable kFrontEndTable;
}

namespace {

std::filesystem::path executable_path() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() / "wrenfold" : self;
}

// Resources lie beside the executable in a build tree, in share/wrenfold when installed.
std::filesystem::path resource_dir() {
    std::error_code error;
    const auto here = executable_path().parent_path();
    const auto installed = here.parent_path() / "share/wrenfold";
    return here.filename() == "bin" && std::filesystem::is_directory(installed, error) ? installed
                                                                                       : here;
}

}  // namespace

int main(int argc, char** argv) {
    wf::startup_mark("main");
    wf::GtkShellOptions options;
    // --automation (from a WebDriver) is ours; GTK never sees it.
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--automation")
            options.automation = true;
        else
            options.arguments.emplace_back(argv[i]);
    }
    options.front_end = &wf::generated::kFrontEndTable;
    // The deep-link plug-in reads the launch's own command line.
    wf::StartupOptions startup;
    startup.arguments = options.arguments;
    startup.adjust_context = [](wf::AppContext& context) {
        wf::startup_mark("context-built");
        wf::apply_test_service_addresses(context);
    };
    startup.after_event_loop = wf::StartupOptions::AfterEventLoop::EndProcess;
    wf::GtkShell shell(std::move(options),
                       std::make_unique<wf::XdgAppPaths>(std::string(wf::generated::kAppIdentifier),
                                                         resource_dir()));
    return wf::run_application(shell, startup);
}
