/*
 * Turns paths into quoted text for diagnostics, escaping one path byte by byte and joining several
 * between brackets.
 */
#include "drag/printed_path.h"

#include <cstdio>

namespace wf::drag {

// Works on bytes, so multi-byte UTF-8 characters pass through unescaped.
std::string quoted_path(std::string_view path) {
    std::string out = "\"";
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char buffer[12];
                    std::snprintf(buffer, sizeof buffer, "\\u{%x}", byte);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string quoted_path_list(const std::vector<std::string>& paths) {
    std::string out = "[";
    for (size_t i = 0; i < paths.size(); ++i) {
        // An empty list gives [] and a single path gets no comma.
        if (i) out += ", ";
        out += quoted_path(paths[i]);
    }
    return out + "]";
}

}  // namespace wf::drag
