/*
 * Turns one manifest file into an outcome: the file's text is parsed as asset metadata, the folder
 * around it is described from a listing, and both are written into one JSON value. The file is
 * handled before the folder, so a manifest that cannot be read or parsed is merely passed over,
 * while a folder that cannot be listed ends the scan. No state is kept between calls.
 */
#include "library/scan/manifest_read.h"

#include "common/file_io.h"
#include "common/utf8.h"
#include "library/path_text/path_text.h"
#include "library/scan/manifest_scan.h"

namespace wf {
namespace {

// A manifest is a few hundred bytes; a larger file is no manifest.
constexpr size_t kMaxManifestBytes = size_t{1} << 20;

Result<std::string> read_text_file(const std::string& path) {
    Result<std::string> bytes = read_small_regular_file(path, kMaxManifestBytes);
    if (bytes && !is_valid_utf8(*bytes)) return make_error("stream did not contain valid UTF-8");
    return bytes;
}

// The folder that holds `path`: everything before its last component, trailing separators
// dropped (a root keeps its separator).
std::string parent_folder(std::string_view path) {
    // The loops drop trailing separators, then the last component, then the separators before it:
    // "/lib//m.zqva" gives "/lib", "/m.zqva" gives "/", and a bare "m.zqva" gives an empty string.
    size_t end = path.size();
    while (end > 0 && is_path_separator(path[end - 1])) --end;
    while (end > 0 && !is_path_separator(path[end - 1])) --end;
    while (end > 1 && is_path_separator(path[end - 1])) --end;
    return std::string(path.substr(0, end));
}

// Hidden entries are left out only when their name reads as text.
bool is_visible_entry(std::string_view name) {
    // A name that starts with a dot but is not valid UTF-8 therefore stays in the list.
    return !(is_valid_utf8(name) && name.starts_with('.'));
}

AssetContent asset_content_from_entry(const std::string& folder, std::string_view name) {
    AssetContent content;
    content.file_path = path_as_text(join_path(folder, name));
    // An extension that is not valid UTF-8 is not recorded, just as for a name without one; the
    // entry itself is kept.
    if (auto extension = name_extension(name); extension && is_valid_utf8(*extension))
        content.file_extension = std::string(*extension);
    return content;
}

ManifestOutcome passed_over(std::string line) {
    return ManifestOutcome{ManifestOutcome::Kind::PassedOver, {}, std::move(line)};
}

}  // namespace

std::vector<AssetContent> folder_contents(const std::string& folder,
                                          const DirectoryListing& entries) {
    std::vector<AssetContent> contents;
    contents.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (is_visible_entry(entries.name(i)))
            contents.push_back(asset_content_from_entry(folder, entries.name(i)));
    }
    return contents;
}

ManifestOutcome read_manifest(const std::string& path, const FolderEntries& listing) {
    const std::string folder = parent_folder(path);
    Result<std::string> text = read_text_file(path);
    if (!text) return passed_over("Failed to read manifest file: " + text.error_text());
    Result<AssetMetadata> asset = asset_metadata_from_json_text(*text);
    if (!asset) return passed_over("Failed to parse manifest JSON: " + asset.error_text());
    // This copies the handle, not the entries, so the walk's listing is shared; the folder is
    // listed again only when none was given.
    FolderEntries entries = listing;
    if (!entries) {
        Result<DirectoryListing> listed = list_directory(folder);
        if (!listed)
            return ManifestOutcome{ManifestOutcome::Kind::Fatal,
                                   {},
                                   "Failed to read directory: " + listed.error_text()};
        entries = std::make_shared<const DirectoryListing>(std::move(listed).value());
    }
    Manifest manifest{std::move(asset).value(), folder_contents(folder, *entries),
                      path_as_text(folder)};
    return ManifestOutcome{
        ManifestOutcome::Kind::Found, serialize_manifest(std::move(manifest)), {}};
}

}  // namespace wf
