/*
 * Reads a release manifest and tells whether it offers a version newer than the running one.
 * newer_release parses the JSON, has parse_semver and compare judge the version, and only for a
 * newer one goes on to the package entry of the target. A release that is not newer is an empty
 * optional, not an error. compare relies on the form that parse_semver enforces, above all on
 * numeric parts without leading zeros.
 */
#include "shell/plugins/updater/release_manifest.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "shell/plugins/updater/update_url.h"

namespace wf::updater {
namespace {

bool is_number(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// "0" passes and "01" does not. A number beyond 64 bits, such as 18446744073709551616, makes
// from_chars report an error and is refused, not wrapped.
std::optional<uint64_t> numeric_part(std::string_view text) {
    // Semantic versioning forbids leading zeros in numeric parts.
    if (!is_number(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty parts: "1..2" gives three and empty text gives one. The callers depend on this to
// refuse doubled or trailing dots. The parts are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

// Returns -1, 0 or 1. Parts are compared from the left: "alpha.1" comes before "alpha.beta"
// because a number ranks below a word, and "alpha" before "alpha.1" because it runs out of parts
// first.
int compare_pre_release(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    if (a.empty()) return 1;  // a release follows its pre-releases
    if (b.empty()) return -1;
    const auto left = split(a, '.');
    const auto right = split(b, '.');
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        const bool left_numeric = is_number(left[i]);
        const bool right_numeric = is_number(right[i]);
        if (left_numeric && right_numeric) {
            // Without leading zeros the longer number is the larger, so "rc.9" comes before
            // "rc.10". Numbers of equal length fall through to the text comparison, which orders
            // digits correctly.
            if (left[i].size() != right[i].size()) return left[i].size() < right[i].size() ? -1 : 1;
        } else if (left_numeric != right_numeric) {
            return left_numeric ? -1 : 1;
        }
        if (int order = left[i].compare(right[i]); order != 0) return order < 0 ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

Result<std::string> text_member(const Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return make_error(std::string("the release manifest has no text \"") + key + "\"");
    return found->get<std::string>();
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    // Build metadata goes first because it may hold hyphens: in "1.2.3+a-b" the hyphen must not
    // start a pre-release. It is checked for form and then dropped, so it plays no part in
    // comparisons.
    const size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        const auto build = split(text.substr(plus + 1), '.');
        if (!std::all_of(build.begin(), build.end(), is_identifier)) return std::nullopt;
        text = text.substr(0, plus);
    }
    SemVer version;
    // The first hyphen ends the core version, and later ones belong to the pre-release:
    // "1.0.0-a-b" has the pre-release "a-b". A hyphen with nothing after it leaves an empty part
    // and is refused.
    const size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        version.pre_release = std::string(text.substr(dash + 1));
        for (std::string_view part : split(version.pre_release, '.'))
            if (!is_identifier(part) || (is_number(part) && !numeric_part(part)))
                return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    auto major = numeric_part(core[0]);
    auto minor = numeric_part(core[1]);
    auto patch = numeric_part(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

// Negative, zero or positive as `a` is older than, equal to or newer than `b`. The pre-release
// counts only when all three numbers are equal.
int compare(const SemVer& a, const SemVer& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    return compare_pre_release(a.pre_release, b.pre_release);
}

Result<std::optional<Release>> newer_release(std::string_view manifest_text,
                                             std::string_view target, const SemVer& running) {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the next test catches.
    Json manifest = Json::parse(manifest_text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        return make_error("the release manifest is not a JSON object");
    std::string version = WF_TRY(text_member(manifest, "version"));
    const std::optional<SemVer> parsed = parse_semver(version);
    if (!parsed)
        return make_error("the release manifest's version is not a semantic version: " + version);
    // Comes before the package checks, so a manifest without a newer version is accepted even if
    // it has no entry for this target.
    if (compare(*parsed, running) <= 0) return std::optional<Release>();

    Release release;
    release.version = version;
    // Notes and date are optional: when missing or not text they stay unset, and the release is
    // still offered.
    if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string())
        release.notes = notes->get<std::string>();
    if (auto date = manifest.find("pub_date"); date != manifest.end() && date->is_string())
        release.pub_date = date->get<std::string>();
    auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object())
        return make_error("the release manifest has no \"platforms\"");
    auto platform = platforms->find(std::string(target));
    if (platform == platforms->end() || !platform->is_object())
        return make_error("the release manifest has no package for " + std::string(target));
    std::string url = WF_TRY(text_member(*platform, "url"));
    std::string signature = WF_TRY(text_member(*platform, "signature"));
    if (!is_https_url(url))
        return make_error("the release package address is not an https URL: " + url);
    release.url = std::move(url);
    release.signature = std::move(signature);
    // Moved last, because `platforms` and `platform` are iterators into the manifest; the texts
    // taken from it are copies.
    release.raw = std::move(manifest);
    return std::optional<Release>(std::move(release));
}

std::string current_target() {
#ifdef _WIN32
    return "windows-x86_64";
#else
    struct utsname names {};
    // The machine name comes from the running system, with x86_64 as the fallback if uname fails.
    // The two lines below fold other spellings into one, so "arm64" yields "linux-aarch64".
    std::string machine = uname(&names) == 0 ? names.machine : "x86_64";
    if (machine == "amd64") machine = "x86_64";
    if (machine == "arm64") machine = "aarch64";
    return "linux-" + machine;
#endif
}

}  // namespace wf::updater
