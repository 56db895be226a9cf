#include "library/records/asset_records.h"

#include <array>

namespace wf {
namespace {

using json::FieldSpec;
using json::RecordCursor;

FieldSpec text_field(std::string_view name, std::vector<std::string_view> keys,
                     std::string& target) {
    return json::value_field(name, std::move(keys), target, &RecordCursor::read_string,
                             FieldSpec::WhenMissing::Fail);
}

}  // namespace

Result<AssetMetadata> read_asset_metadata(RecordCursor& cursor) {
    AssetMetadata asset;
    const std::array fields{
        text_field("assetCode", {"assetCode", "assetcode"}, asset.asset_code),
        text_field("type", {"type"}, asset.type),
        text_field("productCode", {"productCode"}, asset.product_code),
    };
    WF_TRY(json::read_record(cursor, asset_metadata_expecting, fields));
    return asset;
}

Result<AssetContent> read_asset_content(RecordCursor& cursor) {
    AssetContent content;
    const std::array fields{
        text_field("filePath", {"filePath"}, content.file_path),
        text_field("fileExtension", {"fileExtension"}, content.file_extension),
    };
    WF_TRY(json::read_record(cursor, asset_content_expecting, fields));
    return content;
}

Result<AssetMetadata> asset_metadata_from_value(const Json& value) {
    return json::read_value<AssetMetadata>(value, &read_asset_metadata);
}

Result<AssetMetadata> asset_metadata_from_json_text(std::string_view text) {
    return json::read_text<AssetMetadata>(text, &read_asset_metadata);
}

Result<AssetContent> asset_content_from_value(const Json& value) {
    return json::read_value<AssetContent>(value, &read_asset_content);
}

Result<AssetMetadata> asset_metadata_from_command_arg(const CommandArgs& args,
                                                      std::string_view key) {
    return args.value<AssetMetadata>(key, &read_asset_metadata);
}

Result<std::vector<AssetContent>> asset_contents_from_command_arg(const CommandArgs& args,
                                                                  std::string_view key) {
    return args.value<std::vector<AssetContent>>(key, [](RecordCursor& cursor) {
        return json::read_list<AssetContent>(cursor, &read_asset_content);
    });
}

// The copying writers copy once and hand the copy to the moving ones, so each record's member
// names are spelled in one place.
Json serialize_asset_metadata(const AssetMetadata& asset) {
    return serialize_asset_metadata(AssetMetadata(asset));
}

Json serialize_asset_metadata(AssetMetadata&& asset) {
    Json result = Json::object();
    result.emplace("assetCode", std::move(asset.asset_code));
    result.emplace("type", std::move(asset.type));
    result.emplace("productCode", std::move(asset.product_code));
    return result;
}

Json serialize_asset_content(const AssetContent& content) {
    return serialize_asset_content(AssetContent(content));
}

Json serialize_asset_content(AssetContent&& content) {
    Json result = Json::object();
    result.emplace("filePath", std::move(content.file_path));
    result.emplace("fileExtension", std::move(content.file_extension));
    return result;
}

Json serialize_asset_contents(const std::vector<AssetContent>& contents) {
    return serialize_asset_contents(std::vector<AssetContent>(contents));
}

Json serialize_asset_contents(std::vector<AssetContent>&& contents) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(contents.size());
    for (AssetContent& content : contents)
        list.push_back(serialize_asset_content(std::move(content)));
    return list;
}

Json serialize_manifest(const Manifest& manifest) {
    return serialize_manifest(Manifest(manifest));
}

Json serialize_manifest(Manifest&& manifest) {
    Json result = Json::object();
    result.emplace("asset", serialize_asset_metadata(std::move(manifest.asset)));
    result.emplace("contents", serialize_asset_contents(std::move(manifest.contents)));
    result.emplace("rootPath", std::move(manifest.root_path));
    return result;
}

}  // namespace wf
