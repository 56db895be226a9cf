#pragma once
// The rules for URLs of the application's scheme on a command line, and how they are printed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

// "scheme://host/path?code=…#x" -> "scheme://host/path": sign-in URLs carry codes in the query,
// which never go to a log.
std::string without_query_and_fragment(std::string_view url);

// The URL opened by this command line: exactly one argument after the program path, and it is
// a URL whose scheme (compared case-insensitively, written in lower case) is one of `schemes`.
std::optional<std::string> opened_url_from_command_line(const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& schemes);

// ["a", "b"], each argument that is a URL without its query and fragment.
std::string printable_argument_list(const std::vector<std::string>& arguments);

}  // namespace wf
