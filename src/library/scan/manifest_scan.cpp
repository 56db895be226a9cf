#include "library/scan/manifest_scan.h"

#include "common/console_line.h"
#include "common/file_io.h"
#include "common/utf8.h"
#include "library/fs/library_paths.h"
#include "library/scan/directory_walk.h"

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
    size_t end = path.size();
    while (end > 0 && is_path_separator(path[end - 1])) --end;
    while (end > 0 && !is_path_separator(path[end - 1])) --end;
    while (end > 1 && is_path_separator(path[end - 1])) --end;
    return std::string(path.substr(0, end));
}

// Hidden entries are left out only when their name reads as text.
bool is_visible_entry(std::string_view name) {
    return !(is_valid_utf8(name) && name.starts_with('.'));
}

AssetContent asset_content_from_entry(const std::string& folder, std::string_view name) {
    AssetContent content;
    content.file_path = path_as_text(join_path(folder, name));
    if (auto extension = name_extension(name); extension && is_valid_utf8(*extension))
        content.file_extension = std::string(*extension);
    return content;
}

class ManifestBatcher {
  public:
    ManifestBatcher(uint64_t batch_size, const ManifestBatchSink& send)
        : batch_size_(batch_size), send_(send) {}

    Status add(Manifest manifest) {
        batch_.push_back(std::move(manifest));
        if (batch_.size() < batch_size_) return {};
        return flush("Failed to emit batch loaded event: ");
    }

    Status finish() {
        if (batch_.empty()) return {};
        return flush("Failed to emit final batch loaded event: ");
    }

  private:
    Status flush(std::string_view failure_prefix) {
        if (Status sent = send_(manifests_loaded_payload(batch_)); !sent)
            return make_error(std::string(failure_prefix) + sent.error_text());
        batch_.clear();
        return {};
    }

    uint64_t batch_size_;
    const ManifestBatchSink& send_;
    std::vector<Manifest> batch_;
};

}  // namespace

std::optional<std::string_view> name_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool is_manifest_name(std::string_view name) {
    auto extension = name_extension(name);
    return extension && (*extension == "zqva" || *extension == "zqvm");
}

Result<std::vector<AssetContent>> folder_contents(const std::string& folder) {
    Result<std::vector<ListedEntry>> entries = list_directory(folder);
    if (!entries) return entries.error();
    std::vector<AssetContent> contents;
    contents.reserve(entries->size());
    for (const ListedEntry& entry : *entries) {
        if (is_visible_entry(entry.name))
            contents.push_back(asset_content_from_entry(folder, entry.name));
    }
    return contents;
}

Json manifests_loaded_payload(const std::vector<Manifest>& batch) {
    Json manifests = Json::array();
    for (const Manifest& manifest : batch) manifests.push_back(serialize_manifest(manifest));
    return Json{{"manifests", std::move(manifests)}};
}

Status load_manifests(const std::string& path_to_traverse, uint64_t batch_size,
                      const ManifestBatchSink& send_batch) {
    ManifestBatcher batcher(batch_size, send_batch);
    Status walked = walk_directory_tree(
        path_to_traverse, [&](const std::string& path, std::string_view name) -> Status {
            if (!is_manifest_name(name)) return {};
            const std::string folder = parent_folder(path);

            Result<std::string> text = read_text_file(path);
            if (!text) {
                print_failure_line("Failed to read manifest file: " + text.error_text());
                return {};
            }
            Result<AssetMetadata> asset = asset_metadata_from_json_text(*text);
            if (!asset) {
                print_failure_line("Failed to parse manifest JSON: " + asset.error_text());
                return {};
            }
            Result<std::vector<AssetContent>> contents = folder_contents(folder);
            if (!contents) return make_error("Failed to read directory: " + contents.error_text());
            return batcher.add(Manifest{std::move(asset).value(), std::move(contents).value(),
                                        path_as_text(folder)});
        });
    if (!walked) return walked;
    return batcher.finish();
}

}  // namespace wf
