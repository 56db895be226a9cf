#pragma once
// The release manifest of the update endpoint:
//   {"version": "1.6.0", "notes": "...", "pub_date": "2026-01-02T03:04:05Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<Base64>"}, ...}}
// and the semantic versions that decide whether a release is newer than the running program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "json/json.h"

namespace wf::updater {

struct SemVer {
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::string pre_release;  // "rc1" of "1.6.0-rc1"; empty for a release
};

// Strict semantic version ("1.6.0", "1.6.0-rc.1+build.5"); none for "v1.6.0", "1.6", "01.2.3".
std::optional<SemVer> parse_semver(std::string_view text);
// Precedence as semantic versioning orders it (a pre-release comes before its release).
int compare(const SemVer& a, const SemVer& b);

struct Release {
    std::string version;
    std::string notes;
    std::string pub_date;  // empty when the manifest gives none
    std::string url;       // https only
    std::string signature;
    Json raw;  // the manifest as received
};

// The release of `target` when it is newer than `running`; none when it is not. A manifest that
// is not JSON, lacks a field, carries a version that is not a semantic version, has no entry for
// this target or a package address that is not https fails with the reason.
Result<std::optional<Release>> newer_release(std::string_view manifest_text,
                                             std::string_view target, const SemVer& running);

// "linux-x86_64" or "windows-x86_64": the key of this program's package in the manifest.
std::string current_target();

}  // namespace wf::updater
