/*
 * Connects the page's process, shell, dialog, clipboard and os commands to the desktop and the
 * operating system. Most commands check their arguments, fetch the DesktopPlatform from the
 * backend and pass the work on; without a desktop they are rejected as not supported. Opening a
 * dialog and reading the clipboard finish later, so they keep a copy of the responder and answer
 * from a callback. The os values come from system calls and the environment and need no desktop.
 */
#include "shell/plugins/desktop_plugins.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "shell/desktop_platform.h"
#include "shell/plugins/command_plugin.h"

namespace wf {
namespace {

// Null when the backend has no desktop, so callers must test the result before using it.
DesktopPlatform* desktop_of(Application& app) {
    return app.backend().desktop();
}

class ProcessPlugin final : public CommandPlugin {
public:
    ProcessPlugin() : CommandPlugin("process") {
        on_inline("exit", [](Application& app, const PluginCall& call) -> Result<Json> {
            int code = 0;
            // The code is optional and stays 0 when absent. A "code" that is present but null is
            // not an integer and is rejected.
            if (const Json* args = std::get_if<Json>(&call.args);
                args && args->is_object() && args->contains("code")) {
                const Json& value = args->at("code");
                // The range is tested in 64 bits before narrowing: 2147483648 is refused here,
                // where a plain conversion to int would turn it into a negative exit code.
                if (!value.is_number_integer() || value.get<int64_t>() < INT_MIN ||
                    value.get<int64_t>() > INT_MAX)
                    return args_of(call).invalid("code", "invalid type: expected i32");
                code = value.get<int>();
            }
            app.backend().quit(code);
            return Json(nullptr);
        });
        on_inline("restart", [](Application& app, const PluginCall& call) -> Result<Json> {
            DesktopPlatform* desktop = desktop_of(app);
            if (!desktop) return make_error(not_supported_text(call));
            WF_TRY(desktop->restart());
            return Json(nullptr);
        });
    }
};

// Only web and mail addresses go to the system: a file path, a "file:" URL or a custom scheme
// from the page would otherwise start whatever program the desktop associates with it.
bool may_open(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    // URL schemes are case-insensitive, so "HTTPS" must match "https". The cast to unsigned char
    // is needed because tolower is undefined for negative char values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    return (scheme == "http" || scheme == "https") && rest.substr(0, 2) == "//" && rest.size() > 2;
}

class ShellPlugin final : public CommandPlugin {
public:
    ShellPlugin() : CommandPlugin("shell") {
        on_inline("open", [](Application& app, const PluginCall& call) -> Result<Json> {
            std::string url = WF_TRY(args_of(call).text("path"));
            // Checked before the desktop is touched, so a refused address never reaches
            // open_in_browser.
            if (!may_open(url)) return make_error("Not allowed to open URL: " + url);
            DesktopPlatform* desktop = desktop_of(app);
            if (!desktop) return make_error(not_supported_text(call));
            WF_TRY(desktop->open_in_browser(url));
            return Json(nullptr);
        });
    }
};

class DialogPlugin final : public CommandPlugin {
public:
    DialogPlugin() : CommandPlugin("dialog") {
        // Registered with on rather than on_inline because the choice arrives later, through the
        // callback given to choose_paths.
        on("open", [](Application& app, const PluginCall& call, const Responder& responder) {
            DesktopPlatform* desktop = desktop_of(app);
            if (!desktop) return responder.reject(not_supported_text(call));
            FileDialogOptions options;
            if (const Json& title = option_of(call, "title"); title.is_string())
                options.title = title.get<std::string>();
            // Only a JSON true switches these on. A missing option reads as null, and the text
            // "true" or the number 1 does not count either.
            options.directory = option_of(call, "directory") == Json(true);
            options.multiple = option_of(call, "multiple") == Json(true);
            if (const Json& path = option_of(call, "defaultPath"); path.is_string())
                options.default_path = path.get<std::string>();
            // Copied out because the callback may run after the local options are gone.
            const bool multiple = options.multiple;
            desktop->choose_paths(options,
                                  [responder, multiple](Result<std::vector<std::string>> chosen) {
                                      if (!chosen) return responder.reject(chosen.error_text());
                                      // The shape of the answer follows the request, not the
                                      // number of files: nothing chosen gives null, one file with
                                      // multiple set gives ["/a"], and without it "/a".
                                      if (chosen->empty()) return responder.resolve(nullptr);
                                      if (multiple) return responder.resolve(Json(*chosen));
                                      responder.resolve(Json(chosen->front()));
                                  });
        });
        for (const char* command : {"ask", "confirm", "message", "save"}) on_unsupported(command);
    }
};

class ClipboardPlugin final : public CommandPlugin {
public:
    ClipboardPlugin() : CommandPlugin("clipboard-manager") {
        on("read_text", [](Application& app, const PluginCall& call, const Responder& responder) {
            DesktopPlatform* desktop = desktop_of(app);
            if (!desktop) return responder.reject(not_supported_text(call));
            desktop->read_clipboard_text([responder](Result<std::optional<std::string>> text) {
                if (!text) return responder.reject(text.error_text());
                // A clipboard that holds no text is still answered with a string, not null, so the
                // page can tell it from a failure, which rejects.
                responder.resolve(Json(text->value_or("")));
            });
        });
        on_inline("write_text", [](Application& app, const PluginCall& call) -> Result<Json> {
            std::string text = WF_TRY(args_of(call).text("text"));
            DesktopPlatform* desktop = desktop_of(app);
            if (!desktop) return make_error(not_supported_text(call));
            WF_TRY(desktop->write_clipboard_text(text));
            return Json(nullptr);
        });
    }
};

std::string machine_arch() {
    struct utsname names {};
    if (uname(&names) != 0) return "unknown";
    const std::string machine = names.machine;
    // Two names some systems use are mapped to the common ones; other machine names pass through
    // unchanged.
    if (machine == "amd64") return "x86_64";
    if (machine == "arm64") return "aarch64";
    return machine;
}

std::string kernel_version() {
    struct utsname names {};
    return uname(&names) == 0 ? names.release : "";
}

// "en_US.UTF-8" -> "en-US"; none for the C locale.
Json locale_tag() {
    // The first variable that is set and not empty decides, in the usual POSIX precedence. With
    // LC_ALL=C and LANG=de_DE.UTF-8 the answer is null, because LANG is no longer consulted.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string tag(value);
        // Cuts the encoding and the modifier: "de_DE@euro" becomes "de_DE", then "de-DE". Without
        // either, the whole value is kept.
        tag = tag.substr(0, tag.find_first_of(".@"));
        if (tag == "C" || tag == "POSIX") return nullptr;
        std::replace(tag.begin(), tag.end(), '_', '-');
        return tag;
    }
    return nullptr;
}

Json host_name() {
    char name[256] = {};
    // One byte is held back so that the zeroed buffer stays terminated even if a long name is cut
    // off.
    if (gethostname(name, sizeof name - 1) != 0) return nullptr;
    return std::string(name);
}

class OsPlugin final : public CommandPlugin {
public:
    OsPlugin() : CommandPlugin("os") {
        // Read once at construction, so these commands repeat the same values for the life of the
        // plug-in. Host name and locale are read again on each call.
        const Json values = os_startup_values();
        for (const char* key :
             {"arch", "exe_extension", "family", "os_type", "platform", "version"}) {
            on_inline(key,
                      [value = values.at(key)](Application&, const PluginCall&) -> Result<Json> {
                          return value;
                      });
        }
        on_inline("hostname",
                  [](Application&, const PluginCall&) -> Result<Json> { return host_name(); });
        on_inline("locale",
                  [](Application&, const PluginCall&) -> Result<Json> { return locale_tag(); });
    }
};

}  // namespace

Json os_startup_values() {
    // OsPlugin looks its keys up with at(), which throws for a missing one, so a key removed here
    // must also leave the list in its constructor.
    return Json{{"arch", machine_arch()},     {"eol", "\n"},        {"exe_extension", ""},
                {"family", "unix"},           {"os_type", "linux"}, {"platform", "linux"},
                {"version", kernel_version()}};
}

std::unique_ptr<Plugin> make_process_plugin() {
    return std::make_unique<ProcessPlugin>();
}
std::unique_ptr<Plugin> make_shell_plugin() {
    return std::make_unique<ShellPlugin>();
}
std::unique_ptr<Plugin> make_dialog_plugin() {
    return std::make_unique<DialogPlugin>();
}
std::unique_ptr<Plugin> make_os_plugin() {
    return std::make_unique<OsPlugin>();
}
std::unique_ptr<Plugin> make_clipboard_plugin() {
    return std::make_unique<ClipboardPlugin>();
}

}  // namespace wf
