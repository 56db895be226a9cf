#pragma once
// The message `send_message` hands to a connector plug-in: compact JSON with the keys in the
// order the plug-ins expect; "event_type" and "tags" only when given.

#include <optional>
#include <string>
#include <vector>

namespace wf {

struct ConnectorMessage {
    std::string dcc;
    std::string renderer;
    std::string asset_type;
    std::string path_to_asset;
    bool triplanar = false;
    std::optional<std::string> event_type;
    std::optional<std::vector<std::string>> tags;
};

// The JSON text, or "{}" should the message not be writable as JSON.
std::string to_json_text(const ConnectorMessage& message);

}  // namespace wf
