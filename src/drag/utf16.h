#pragma once
// UTF-8 <-> UTF-16 for paths that go to and come from the Windows API.

#include <string>
#include <string_view>

namespace wf::drag {

// Ill-formed UTF-8 becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view text);

}  // namespace wf::drag
