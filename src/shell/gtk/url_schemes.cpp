#include <filesystem>

#include "product_identity.h"
#include "shell/desktop_registration.h"
#include "shell/gtk/gtk_shell.h"

namespace wf {

// The desktop opens URLs of the schemes with this very executable, registered for the current
// user only.
Status GtkShell::register_url_schemes(const std::vector<std::string>& schemes) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return make_error("cannot find the program's own path: " + error.message());
    return register_scheme_handlers(schemes, executable, std::string(generated::kAppIdentifier),
                                    std::string(generated::kProductName));
}

}  // namespace wf
