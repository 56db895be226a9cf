#pragma once
// The program's JSON value types. `Json` keeps object members in ascending key order (event
// payloads are written that way); `OrderedJson` keeps insertion order, for records that are
// written in declaration order (preferences, connector messages).

#include <nlohmann/json.hpp>
#include <string>

namespace wf {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Compact text: no whitespace, non-ASCII written as UTF-8, only '"', '\' and control characters
// escaped. Ill-formed UTF-8 in a text is replaced rather than throwing.
std::string to_compact_text(const Json& value);
std::string to_compact_text(const OrderedJson& value);

}  // namespace wf
