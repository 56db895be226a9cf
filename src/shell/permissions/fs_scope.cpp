/*
 * Turns patterns into allow and deny rules and tests paths against them. from_patterns looks the
 * base folders up once; check then canonicalises the requested path, and matches does the same for
 * a rule's base, compares it as a prefix and gives the remainder to the glob. A path passes only
 * when an allow rule matches and no deny rule does.
 */
#include "shell/permissions/fs_scope.h"

#include <optional>

#include "shell/permissions/glob.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

Result<fs::path> base_folder(std::string_view variable, const AppPaths& paths) {
    if (variable == "$APPDATA") return paths.app_data_dir();
    if (variable == "$APPCACHE") return paths.app_cache_dir();
    if (variable == "$APPCONFIG") return paths.app_config_dir();
    if (variable == "$RESOURCE") return paths.resource_dir();
    if (variable == "$DOCUMENT") return paths.document_dir();
    return make_error("unknown scope folder " + std::string(variable));
}

// Symbolic links resolved for the part that exists; the rest is normalised lexically.
std::optional<std::string> canonical_text(const fs::path& path) {
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, so a file about to be created
    // can be checked too.
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) return std::nullopt;
    std::string text = canonical.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

FsScope FsScope::from_patterns(const std::vector<std::string>& allow,
                               const std::vector<std::string>& deny, const AppPaths& paths) {
    auto rules_of = [&paths](const std::vector<std::string>& patterns) {
        std::vector<Rule> rules;
        for (const std::string& pattern : patterns) {
            const size_t slash = pattern.find('/');
            if (pattern.empty() || pattern[0] != '$' || slash == std::string::npos) continue;
            Result<fs::path> base = base_folder(std::string_view(pattern).substr(0, slash), paths);
            if (!base) continue;
            rules.push_back({*base, pattern.substr(slash + 1)});
        }
        return rules;
    };
    FsScope scope;
    scope.allow_ = rules_of(allow);
    scope.deny_ = rules_of(deny);
    return scope;
}

bool FsScope::matches(const std::vector<Rule>& rules, const std::string& canonical) {
    for (const Rule& rule : rules) {
        std::optional<std::string> base = canonical_text(rule.base);
        if (!base) continue;
        // The closing slash keeps "/data/apple" from matching a base of "/data/app". The base
        // folder itself does not match, whatever the glob, since something must follow the prefix.
        const std::string prefix = *base == "/" ? "/" : *base + "/";
        if (canonical.size() <= prefix.size() || canonical.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (glob_matches(rule.glob, std::string_view(canonical).substr(prefix.size()))) return true;
    }
    return false;
}

Result<fs::path> FsScope::check(const fs::path& path) const {
    const auto forbidden = [&path] { return make_error("forbidden path: " + path.string()); };
    if (!path.is_absolute()) return forbidden();
    std::optional<std::string> canonical = canonical_text(path);
    if (!canonical || !matches(allow_, *canonical) || matches(deny_, *canonical))
        return forbidden();
    return fs::path(*canonical);
}

}  // namespace wf
