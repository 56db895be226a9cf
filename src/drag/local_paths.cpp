/*
 * Resolves a dragged path through the file system and encodes the result as a file URI. file_uri()
 * adds only two slashes, so it relies on the absolute path to bring the third.
 */
#include "drag/local_paths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/os_error.h"

namespace wf::drag {

DragOutcome<std::string> canonical_local_path(const std::string& path) {
    std::error_code error;
    // With the error code argument a failed lookup is returned as an Io error instead of thrown.
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return DragError::io(os_error_text(error));
    return resolved.string();
}

std::string file_uri(const std::string& absolute_path) {
    std::string uri = "file://";
    for (char c : absolute_path) {
        // Unsigned, so that a byte above 0x7F formats as two digits: 0xC3 becomes "%C3", not a
        // sign-extended value cut short.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || c == '/';
        if (unreserved) {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

}  // namespace wf::drag
