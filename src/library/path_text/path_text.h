#pragma once
// Path texts as the asset library handles them: plain strings joined with the platform's
// separator, never normalised, so every path the page sees is built from exactly what it sent.

#include <string>
#include <string_view>

namespace wf {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

bool is_path_separator(char c);
bool ends_with_separator(std::string_view path);

// `folder`, one separator unless it already ends with one, then `name`.
std::string join_path(std::string_view folder, std::string_view name);

// The last component, trailing separators ignored; empty for a root or an empty path.
std::string_view last_component(std::string_view path);

// A path as text for the page: the empty text when it is not valid UTF-8.
std::string path_as_text(std::string_view path);

// The existence test of the library: the path's metadata can be read, following links. Every
// failure (nothing there, a dangling link, a malformed path) counts as missing.
bool path_exists(std::string_view path);
// Exists and is a folder, following links.
bool is_existing_folder(std::string_view path);

enum class PathKind { Missing, Folder, Other };
// One metadata read, following links.
PathKind path_kind(std::string_view path);

}  // namespace wf
