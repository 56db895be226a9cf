/*
 * Builds the JSON payloads for the download and install events. Four thin builders turn a number
 * or a text into a JSON value and pass it to one shared helper, which adds the asset; the install
 * payload extends the helper's object with the contents and the root path.
 */
#include "library/events/asset_events.h"

#include <cmath>
#include <utility>

namespace wf {
namespace {

Json asset_event_payload(Json data, const AssetMetadata& asset) {
    Json payload = Json::object();
    payload["data"] = std::move(data);
    payload["asset"] = serialize_asset_metadata(asset);
    return payload;
}

}  // namespace

Json asset_event_payload_percent(double percent, const AssetMetadata& asset) {
    // JSON has no form for NaN or infinity, so a declared length of 0 shows up as null.
    return asset_event_payload(std::isfinite(percent) ? Json(percent) : Json(nullptr), asset);
}

Json asset_event_payload_count(uint64_t count, const AssetMetadata& asset) {
    return asset_event_payload(Json(count), asset);
}

Json asset_event_payload_text(std::string_view text, const AssetMetadata& asset) {
    return asset_event_payload(Json(std::string(text)), asset);
}

Json asset_event_payload_owned_text(std::string text, const AssetMetadata& asset) {
    return asset_event_payload(Json(std::move(text)), asset);
}

Json install_complete_payload(std::string data, const AssetMetadata& asset,
                              std::vector<AssetContent> contents, std::string root_path) {
    Json payload = asset_event_payload(Json(std::move(data)), asset);
    payload["contents"] = serialize_asset_contents(contents);
    payload["rootPath"] = std::move(root_path);
    return payload;
}

}  // namespace wf
