#pragma once
// Turning a response body into text the way browsers do: a byte-order mark wins (and is removed),
// then the charset parameter of the Content-Type, then UTF-8. Bytes that cannot be decoded
// become U+FFFD.

#include <string>
#include <string_view>

namespace wf::net {

// The charset parameter of a Content-Type value, unquoted; empty when there is none.
std::string charset_of(std::string_view content_type);

// The body as UTF-8 text.
std::string decode_text(std::string_view body, std::string_view content_type);

}  // namespace wf::net
