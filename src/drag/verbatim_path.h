#pragma once
// The canonical form of a path for the Windows shell and the imaging component. The system hands
// back a final path in the verbatim form ("\\?\C:\..."); a drive path loses that prefix when the
// plain form can carry it, everything else (network paths, paths the plain form would change or
// refuse) stays verbatim.

#include <string>
#include <string_view>

namespace wf::drag {

inline constexpr std::u16string_view kVerbatimPrefix = u"\\\\?\\";
inline constexpr std::u16string_view kVerbatimUncPrefix = u"\\\\?\\UNC\\";

// The final path as the shell and the imaging component get it.
std::u16string canonical_form(std::u16string_view final_path);

// True when the verbatim drive path (with its prefix) means the same without the prefix.
bool is_plain_drive_path_valid(std::u16string_view verbatim_path);

// True for a name a plain path cannot hold: a device name (CON, NUL, COM1, LPT1, ... with or
// without an extension, in any letter case), a name ending in a blank or a dot, a control or
// forbidden character, more than 255 UTF-16 units, or an empty name.
bool is_name_refused_by_plain_paths(std::u16string_view name);

// The text handed to ILCreateFromPathW: a verbatim network path ("\\?\UNC\server\share") is
// rewritten to its plain network form ("\\server\share"); other texts are unchanged.
std::string shell_item_path(std::string path_text);

}  // namespace wf::drag
