/*
 * Picks the content type of an embedded file from its path alone, without looking at the data.
 * Both public functions go through the same lower-cased extension, so "APP.JS" is served as a
 * script and also counts as one. A script extension added to the table must be added to is_script
 * too, since the two lists are separate.
 */
#include "content_types.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace embedded {
namespace {

// A dot before the last slash belongs to a folder name: in "/v1.2/session" the dot at 3 lies
// before the slash at 5, so the result is empty.
std::string extension_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(path.substr(dot + 1));
    // The unsigned parameter matters because std::tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string content_type_for(std::string_view path) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"html", "text/html"},        {"htm", "text/html"},
        {"js", "text/javascript"},    {"mjs", "text/javascript"},
        {"css", "text/css"},          {"json", "application/json"},
        {"map", "application/json"},  {"txt", "text/plain"},
        {"png", "image/png"},         {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
        {"webp", "image/webp"},       {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},      {"woff2", "font/woff2"},
        {"woff", "font/woff"},        {"ttf", "font/ttf"},
        {"wasm", "application/wasm"}, {"webmanifest", "application/manifest+json"},
    };
    const std::string extension = extension_of(path);
    for (const auto& [known, type] : kTypes)
        if (extension == known) return std::string(type);
    // The session endpoint of the web build ("/api/auth/session") answers a JSON record.
    if (path.size() >= 8 && path.substr(path.size() - 8) == "/session") return "application/json";
    // Unknown extensions fall back to plain bytes instead of failing.
    return "application/octet-stream";
}

bool is_script(std::string_view path) {
    const std::string extension = extension_of(path);
    return extension == "js" || extension == "mjs";
}

}  // namespace embedded
