#pragma once
// The work done for one manifest file found by the scan: read it, read its text as an asset and
// describe the folder around it. It touches nothing shared, so it runs on any scan thread; what
// it would print is handed back for the scan to print in the walk's order.

#include <string>
#include <vector>

#include "common/result.h"
#include "json/json.h"
#include "library/records/asset_records.h"
#include "library/scan/directory_listing.h"

namespace wf {

struct ManifestOutcome {
    enum class Kind { Found, PassedOver, Fatal };
    Kind kind = Kind::Found;
    Json manifest;     // Found: the Manifest as written into the event
    std::string text;  // PassedOver: the line for standard error; Fatal: the scan's error text
};

// `listing` is the walk's listing of the folder that holds the manifest, which then is not
// listed again; without one the folder is listed here.
ManifestOutcome read_manifest(const std::string& path, const FolderEntries& listing = {});

// Every entry of `folder` as an AssetContent, names beginning with "." left out.
std::vector<AssetContent> folder_contents(const std::string& folder,
                                          const DirectoryListing& entries);

}  // namespace wf
