#pragma once
// The user's settings record: what the front end stores through save_user_preferences and gets
// back from load_user_preferences. The core keeps no copy and interprets no field.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "json/json.h"
#include "json/record_reader.h"

namespace wf {

// The TCP port of each 3D application's connector. The defaults do not follow the field order.
struct Ports {
    uint16_t blender = 8910;
    uint16_t houdini = 8912;
    uint16_t unreal_engine = 8911;
    uint16_t cinema4d = 8913;
    uint16_t substance_painter = 8914;

    bool operator==(const Ports&) const = default;
};

struct Preferences {
    std::string user_assets_path;
    std::string dcc;
    std::string renderer;
    std::string image_type;
    Ports ports;

    bool operator==(const Preferences&) const = default;
};

// Strict readers: missing fields take their defaults, unknown keys are skipped, repeated keys and
// wrong types fail ("struct Preferences", "struct Ports" in the type errors); the array form of
// both records is accepted.
Result<Ports> read_ports(json::RecordCursor& cursor);
Result<Preferences> read_preferences(json::RecordCursor& cursor);
// A whole text holding one record (trailing text, a byte-order mark or deep nesting fail).
Result<Preferences> parse_preferences(std::string_view text);

// The record in declaration order.
OrderedJson preferences_to_json(const Preferences& preferences);
// The stored form: compact, declaration order, nothing after the closing brace.
std::string serialize_preferences(const Preferences& preferences);

}  // namespace wf
