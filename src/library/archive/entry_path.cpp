/*
 * Turns an entry name into components that stay below the destination, joins them to it, and finds
 * a path's extension. Names are judged as text alone, so links on the disk play no part in the
 * answer.
 */
#include "library/archive/entry_path.h"

namespace wf {
namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "C:", "C:foo" and the like: a drive (or drive-relative) prefix on Windows.
bool has_drive_prefix(std::string_view name) {
    return name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
}

}  // namespace

std::optional<std::vector<std::string>> contained_entry_components(std::string_view entry_name) {
    if (entry_name.find('\0') != std::string_view::npos) return std::nullopt;
    if (!entry_name.empty() && is_separator(entry_name.front())) return std::nullopt;
    if (has_drive_prefix(entry_name)) return std::nullopt;

    std::vector<std::string> components;
    size_t start = 0;
    // When the name is empty or ends with a separator, start equals the size once: substr allows
    // that, and the empty component is dropped.
    while (start <= entry_name.size()) {
        size_t end = start;
        while (end < entry_name.size() && !is_separator(entry_name[end])) ++end;
        const std::string_view component = entry_name.substr(start, end - start);
        if (component == "..") {
            // "a/../b" gives "b", but "a/../../b" fails at its second "..", with nothing left to
            // pop, although a name follows.
            if (components.empty()) return std::nullopt;
            components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.emplace_back(component);
        }
        start = end + 1;
    }
    // May be empty, as for "." or "a/..": the joined path is then the destination itself.
    return components;
}

// A trailing "\" does not count here, though contained_entry_components splits on it.
bool is_folder_entry_name(std::string_view entry_name) {
    return !entry_name.empty() && entry_name.back() == '/';
}

std::string join_target_path(std::string_view destination,
                             const std::vector<std::string>& components) {
    std::string path(destination);
    for (const std::string& component : components) {
        // Only "/" separates on this platform: a trailing "\" is part of the folder's name.
        if (!path.empty() && path.back() != '/') path += '/';
        path += component;
    }
    return path;
}

std::string file_extension_of(std::string_view path) {
    size_t component_start = path.find_last_of("/\\");
    // Cutting the folders off first keeps their dots out: "a.b/c" has no extension.
    component_start = component_start == std::string_view::npos ? 0 : component_start + 1;
    const std::string_view component = path.substr(component_start);
    const size_t dot = component.rfind('.');
    // "a.tar.gz" gives "gz"; ".profile" and "name." both give an empty text.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(component.substr(dot + 1));
}

}  // namespace wf
