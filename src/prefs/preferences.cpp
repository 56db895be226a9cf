/*
 * Converts preferences between JSON text and the Preferences struct. Reading describes each record
 * as an array of field specs bound to the members of a local struct, which read_record fills from
 * the cursor; the nested ports object has its own reader. Writing builds an ordered object by
 * hand, so a new preference must be added on both sides under the same key.
 */
#include "prefs/preferences.h"

#include <array>

namespace wf {
namespace {

using json::FieldSpec;
using json::RecordCursor;

// The spec is tied to `target`, so the struct being filled must outlive the field array.
// UseDefault covers a key that is absent.
FieldSpec text_field(std::string_view name, std::string& target) {
    return json::value_field(name, {name}, target, &RecordCursor::read_string,
                             FieldSpec::WhenMissing::UseDefault);
}

FieldSpec port_field(std::string_view name, uint16_t& target) {
    return json::value_field(name, {name}, target, &RecordCursor::read_u16,
                             FieldSpec::WhenMissing::UseDefault);
}

}  // namespace

Result<Ports> read_ports(RecordCursor& cursor) {
    Ports ports;
    const std::array fields = {
        port_field("blender", ports.blender),
        port_field("houdini", ports.houdini),
        port_field("unreal_engine", ports.unreal_engine),
        port_field("cinema4d", ports.cinema4d),
        port_field("substance_painter", ports.substance_painter),
    };
    WF_TRY(json::read_record(cursor, "struct Ports", fields));
    return ports;
}

Result<Preferences> read_preferences(RecordCursor& cursor) {
    Preferences preferences;
    const std::array fields = {
        text_field("user_assets_path", preferences.user_assets_path),
        text_field("dcc", preferences.dcc),
        text_field("renderer", preferences.renderer),
        text_field("image_type", preferences.image_type),
        FieldSpec{"ports",
                  {"ports"},
                  [&preferences](RecordCursor& nested) -> Status {
                      // Assigned only once the nested record has been read in full; an error
                      // leaves here first and fails the whole read.
                      preferences.ports = WF_TRY(read_ports(nested));
                      return {};
                  },
                  FieldSpec::WhenMissing::UseDefault},
    };
    WF_TRY(json::read_record(cursor, "struct Preferences", fields));
    return preferences;
}

Result<Preferences> parse_preferences(std::string_view text) {
    return json::read_text<Preferences>(text, read_preferences);
}

// Keys are written in the order of these assignments, which matches the field arrays above;
// reordering them changes the serialized text.
OrderedJson preferences_to_json(const Preferences& preferences) {
    OrderedJson ports = OrderedJson::object();
    ports["blender"] = preferences.ports.blender;
    ports["houdini"] = preferences.ports.houdini;
    ports["unreal_engine"] = preferences.ports.unreal_engine;
    ports["cinema4d"] = preferences.ports.cinema4d;
    ports["substance_painter"] = preferences.ports.substance_painter;
    OrderedJson record = OrderedJson::object();
    record["user_assets_path"] = preferences.user_assets_path;
    record["dcc"] = preferences.dcc;
    record["renderer"] = preferences.renderer;
    record["image_type"] = preferences.image_type;
    record["ports"] = std::move(ports);
    return record;
}

std::string serialize_preferences(const Preferences& preferences) {
    return to_compact_text(preferences_to_json(preferences));
}

}  // namespace wf
