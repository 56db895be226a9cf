/*
 * Fixes the exact JSON text of asset event payloads. Each builder gets the same asset and a value
 * of its own kind, and the compact text is compared whole, so a change in key order, number form
 * or escaping shows up as a failure.
 */
#include "library/events/asset_events.h"

#include <gtest/gtest.h>

#include <limits>

namespace wf {
namespace {

const AssetMetadata kAsset{"oak-01", "material", "P-9"};
// The keys come out sorted, not in the order of the initializer above, where the type stands
// before the product code.
constexpr const char* kAssetText =
    R"({"assetCode":"oak-01","productCode":"P-9","type":"material"})";

TEST(AssetEvents, PayloadsAreKeySortedWithTheirDataKinds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A percentage stays a floating-point number, so 100.0 keeps its decimal while the count 100
    // has none. JSON has no NaN or infinity, and both become null.
    const std::vector<std::pair<Json, std::string>> cases{
        {asset_event_payload_percent(42.5, kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":42.5})"},
        {asset_event_payload_percent(100.0, kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":100.0})"},
        {asset_event_payload_percent(nan, kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":null})"},
        {asset_event_payload_percent(inf, kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":null})"},
        {asset_event_payload_count(100, kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":100})"},
        {asset_event_payload_text("Download completed successfully", kAsset),
         R"({"asset":)" + std::string(kAssetText) +
             R"(,"data":"Download completed successfully"})"},
        {asset_event_payload_owned_text("Failed to unzip file: \"x\"", kAsset),
         R"({"asset":)" + std::string(kAssetText) + R"(,"data":"Failed to unzip file: \"x\""})"},
    };
    for (const auto& [payload, text] : cases) EXPECT_EQ(to_compact_text(payload), text);
}

TEST(AssetEvents, InstallCompleteCarriesContentsAndRootPath) {
    // Paths pass through as given, mixed separators included; the doubled backslashes in the
    // expected text are JSON escapes. A file without an extension gets an empty string, not a
    // missing key.
    const Json payload = install_complete_payload(
        "File unzipped successfully to C:\\Lib\\Oak", kAsset,
        {{"C:\\Lib\\Oak\\maps/wood.png", "png"}, {"C:\\Lib\\Oak\\README", ""}}, "C:\\Lib\\Oak");
    EXPECT_EQ(
        to_compact_text(payload),
        R"({"asset":)" + std::string(kAssetText) +
            R"(,"contents":[{"fileExtension":"png","filePath":"C:\\Lib\\Oak\\maps/wood.png"},)"
            R"({"fileExtension":"","filePath":"C:\\Lib\\Oak\\README"}],)"
            R"("data":"File unzipped successfully to C:\\Lib\\Oak","rootPath":"C:\\Lib\\Oak"})");
    // With no files, the contents key stays and holds an empty array.
    EXPECT_EQ(
        to_compact_text(install_complete_payload("d", kAsset, {}, "r")),
        R"({"asset":)" + std::string(kAssetText) + R"(,"contents":[],"data":"d","rootPath":"r"})");
}

}  // namespace
}  // namespace wf
