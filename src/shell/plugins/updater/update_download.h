#pragma once
// Downloading a release's package into the cache folder. The package counts as downloaded only
// once its signature verified against the configured key; until then it lives under a
// temporary name, and a failed or unverified download leaves nothing behind.

#include <filesystem>
#include <functional>

#include "common/result.h"
#include "json/json.h"
#include "shell/plugins/updater/minisign.h"
#include "shell/plugins/updater/release_manifest.h"
#include "shell/plugins/updater/update_transfer.h"

namespace wf::updater {

// Receives the download's messages: {"event":"Started","data":{"contentLength":n|null}},
// {"event":"Progress","data":{"chunkLength":n}}, {"event":"Finished"}. May be empty.
using ProgressSink = std::function<void(OrderedJson message)>;

// No release comes near this size; a larger package is refused while it downloads, before it
// can fill the cache folder.
inline constexpr uint64_t kMaxPackageSize = 512ull << 20;

// Where the signature's trusted comment names a file ("file:<name>", as `minisign -S` writes
// it), that must be the package's own file (the last segment of its URL), so that a package
// signed for one release cannot be offered as another. A comment that names no file is taken.
Result<std::filesystem::path> download_verified_package(const Release& release,
                                                        const MinisignPublicKey& key,
                                                        const UpdateRequestPolicy& policy,
                                                        const std::filesystem::path& folder,
                                                        const ProgressSink& progress,
                                                        uint64_t size_limit = kMaxPackageSize);

}  // namespace wf::updater
