/*
 * Matches by recursion: each call settles the head of the pattern and hands on the rest, and a
 * match needs pattern and text to end together. Stars try the shortest run first.
 */
#include "shell/permissions/glob.h"

namespace wf {

bool glob_matches(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern.substr(0, 2) == "**") {
        const std::string_view rest = pattern.substr(2);
        for (size_t skip = 0; skip <= text.size(); ++skip)
            if (glob_matches(rest, text.substr(skip))) return true;
        return false;
    }
    if (pattern[0] == '*') {
        const std::string_view rest = pattern.substr(1);
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (glob_matches(rest, text.substr(skip))) return true;
            if (skip < text.size() && text[skip] == '/') return false;
        }
        return false;
    }
    if (text.empty()) return false;
    if (pattern[0] == '?') return text[0] != '/' && glob_matches(pattern.substr(1), text.substr(1));
    return pattern[0] == text[0] && glob_matches(pattern.substr(1), text.substr(1));
}

}  // namespace wf
