#pragma once
// The records that carry installed and installing assets between the page, the library folder
// and the events: AssetMetadata (an asset of the catalogue), AssetContent (one file or folder of an
// installed asset) and Manifest (one installed asset as the scan finds it).

#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_args.h"
#include "common/result.h"
#include "json/json.h"
#include "json/record_reader.h"

namespace wf {

struct AssetMetadata {
    std::string asset_code;    // "assetCode" (also read from "assetcode")
    std::string type;          // "type"
    std::string product_code;  // "productCode"
    bool operator==(const AssetMetadata&) const = default;
};

struct AssetContent {
    std::string file_path;       // "filePath"
    std::string file_extension;  // "fileExtension"
    bool operator==(const AssetContent&) const = default;
};

struct Manifest {
    AssetMetadata asset;
    std::vector<AssetContent> contents;
    std::string root_path;
};

inline constexpr std::string_view asset_metadata_expecting = "struct AssetMetadata";
inline constexpr std::string_view asset_content_expecting = "struct AssetContent";

// Readers. Errors from text end with " at line L column C".
Result<AssetMetadata> read_asset_metadata(json::RecordCursor& cursor);
Result<AssetContent> read_asset_content(json::RecordCursor& cursor);
Result<AssetMetadata> asset_metadata_from_value(const Json& value);
Result<AssetMetadata> asset_metadata_from_json_text(std::string_view text);
Result<AssetContent> asset_content_from_value(const Json& value);
// The argument `asset` of a command, with the bridge's argument-error text on failure.
Result<AssetMetadata> asset_metadata_from_command_arg(const CommandArgs& args,
                                                      std::string_view key = "asset");
// The list argument `contents`, read element by element; the first failing element rejects.
Result<std::vector<AssetContent>> asset_contents_from_command_arg(
    const CommandArgs& args, std::string_view key = "contents");

// Writers: JSON objects, so the members come out in ascending key order. Each writer also comes
// in a form that takes its record over, moving the texts into the JSON instead of copying them.
Json serialize_asset_metadata(const AssetMetadata& asset);
Json serialize_asset_metadata(AssetMetadata&& asset);
Json serialize_asset_content(const AssetContent& content);
Json serialize_asset_content(AssetContent&& content);
Json serialize_asset_contents(const std::vector<AssetContent>& contents);
Json serialize_asset_contents(std::vector<AssetContent>&& contents);
Json serialize_manifest(const Manifest& manifest);
Json serialize_manifest(Manifest&& manifest);

}  // namespace wf
