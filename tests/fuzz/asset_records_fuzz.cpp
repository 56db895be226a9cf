// The asset record readers over any text: the manifest reader (AssetMetadata from a file's
// text), AssetContent, and both read from an already parsed value. What is read is written back
// and reads as the same record.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "fuzz_check.h"
#include "library/records/asset_records.h"

namespace {

template <typename Record>
void check_round_trip(const Record& record, wf::Json (*serialize)(const Record&),
                      wf::Result<Record> (*from_value)(const wf::Json&)) {
    const wf::Result<Record> again = from_value(serialize(record));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(*again == record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const wf::Result<wf::AssetMetadata> asset = wf::asset_metadata_from_json_text(text))
        check_round_trip(*asset, &wf::serialize_asset_metadata, &wf::asset_metadata_from_value);

    const std::function<wf::Result<wf::AssetContent>(wf::json::RecordCursor&)> read_content =
        &wf::read_asset_content;
    if (const wf::Result<wf::AssetContent> content = wf::json::read_text(text, read_content))
        check_round_trip(*content, &wf::serialize_asset_content, &wf::asset_content_from_value);

    // The same text as a value the bridge already parsed.
    const wf::Json value = wf::Json::parse(text, nullptr, false);
    if (!value.is_discarded()) {
        (void)wf::asset_metadata_from_value(value);
        (void)wf::asset_content_from_value(value);
    }
    return 0;
}
