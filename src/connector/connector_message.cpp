/*
 * Builds the JSON text of a connector message. Keys come out in the order they are assigned here,
 * so moving an assignment changes the text; an absent optional leaves no key, not a null.
 */
#include "connector/connector_message.h"

#include <exception>

#include "json/json.h"

namespace wf {

std::string to_json_text(const ConnectorMessage& message) {
    try {
        OrderedJson json = OrderedJson::object();
        json["dcc"] = message.dcc;
        json["renderer"] = message.renderer;
        json["asset_type"] = message.asset_type;
        json["path_to_asset"] = message.path_to_asset;
        json["triplanar"] = message.triplanar;
        if (message.event_type) json["event_type"] = *message.event_type;
        if (message.tags) json["tags"] = *message.tags;
        return to_compact_text(json);
    } catch (const std::exception&) {
        return "{}";
    }
}

}  // namespace wf
