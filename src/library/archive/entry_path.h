#pragma once
// Where an archive entry may land: the containment rule for entry names, the components of the
// target below the destination, the target's path text and its file extension. Pure functions
// on texts; nothing here touches the disk.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

inline constexpr std::string_view kCannotExtractText =
    "File cannot be extracted to destination file path";

// The components of an entry's target below the destination, after resolving "." and ".." and
// dropping empty components; none when the name could land outside the destination: a NUL
// character, a root ("/" or "\" first), a drive or other prefix ("C:", "C:foo"), or ".." climbing
// above the destination. Both "/" and "\" separate components.
std::optional<std::vector<std::string>> contained_entry_components(std::string_view entry_name);

// A folder entry's name is not empty and ends with "/".
bool is_folder_entry_name(std::string_view entry_name);

// The destination joined with the components by "/", with no second "/" when the destination
// already ends with one (an empty destination is the working folder).
std::string join_target_path(std::string_view destination,
                             const std::vector<std::string>& components);

// The text after the last dot of the last component, or empty when the component has no dot or
// its only dot is its first character. Both "/" and "\" end a component.
std::string file_extension_of(std::string_view path);

}  // namespace wf
