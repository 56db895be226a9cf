#include "shell/desktop_registration.h"

#include <cstdlib>
#include <sstream>

#include "common/file_io.h"
#include "common/os_error.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

Result<fs::path> xdg_dir(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return fs::path(value);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return make_error("no home folder");
    return fs::path(home) / fallback;
}

// Rewrites the file only when its text changes, as the preferences file is written: through a
// temporary file of this process and a rename, a link keeping its target. Two starts thus never
// share a temporary file, and a start that changes nothing writes nothing.
Status write_if_changed(const fs::path& target, const std::string& text) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return make_error(os_error_text(error));
    if (Result<std::string> current = read_whole_file(target); current && *current == text)
        return {};
    return replace_file(target, text);
}

// mimeapps.list with our scheme handlers set as defaults, other lines kept as they were.
std::string updated_mimeapps(const std::string& existing,
                             const std::vector<std::string>& mime_types,
                             const std::string& desktop_file) {
    std::istringstream in(existing);
    std::string line, out, section;
    bool wrote_defaults = false;
    const auto write_defaults = [&] {
        for (const std::string& type : mime_types) out += type + "=" + desktop_file + "\n";
        wrote_defaults = true;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            if (section == "[Default Applications]" && !wrote_defaults) write_defaults();
            section = line;
            out += line + "\n";
            continue;
        }
        if (section == "[Default Applications]") {
            const std::string key = line.substr(0, line.find('='));
            bool ours = false;
            for (const std::string& type : mime_types) ours = ours || key == type;
            if (ours) continue;
        }
        out += line + "\n";
    }
    if (section == "[Default Applications]" && !wrote_defaults) write_defaults();
    if (!wrote_defaults) {
        out += "[Default Applications]\n";
        write_defaults();
    }
    return out;
}

}  // namespace

std::string quote_exec_argument(const std::string& argument) {
    // Desktop entry rules: reserved characters need double quotes, inside which ", `, $ and \ are
    // escaped with a backslash; a literal % is always written %%.
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string escaped;
    bool needs_quotes = argument.empty();
    for (char c : argument) {
        if (reserved.find(c) != std::string::npos) needs_quotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
        if (c == '%') escaped += '%';
        escaped += c;
    }
    return needs_quotes ? "\"" + escaped + "\"" : escaped;
}

Status register_scheme_handlers(const std::vector<std::string>& schemes, const fs::path& executable,
                                const std::string& application_id, const std::string& name) {
    auto data_home = WF_TRY(xdg_dir("XDG_DATA_HOME", ".local/share"));
    auto config_home = WF_TRY(xdg_dir("XDG_CONFIG_HOME", ".config"));

    std::vector<std::string> mime_types;
    std::string mime_line;
    for (const std::string& scheme : schemes) {
        mime_types.push_back("x-scheme-handler/" + scheme);
        mime_line += mime_types.back() + ";";
    }
    const std::string desktop_file = application_id + ".desktop";
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + name +
                        "\nExec=" + quote_exec_argument(executable.string()) +
                        " %u\nTerminal=false\nNoDisplay=true\nMimeType=" + mime_line + "\n";
    if (Status written = write_if_changed(data_home / "applications" / desktop_file, entry);
        !written)
        return written;

    const fs::path mimeapps = config_home / "mimeapps.list";
    Result<std::string> existing = read_whole_file(mimeapps);
    return write_if_changed(
        mimeapps, updated_mimeapps(existing ? *existing : std::string(), mime_types, desktop_file));
}

}  // namespace wf
