#pragma once
// The file-system scope: which paths the fs plug-in may touch. Patterns are "$BASE/glob" with a
// base folder of the application ($APPDATA, $APPCACHE, $APPCONFIG, $RESOURCE, $DOCUMENT); both
// the base and the requested path are compared in canonical form, so "..", symbolic links and
// look-alike sibling folders cannot reach outside.

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/app_paths.h"
#include "common/result.h"

namespace wf {

class FsScope {
public:
    // Folders that cannot be resolved (no home folder) leave their patterns out.
    static FsScope from_patterns(const std::vector<std::string>& allow,
                                 const std::vector<std::string>& deny, const AppPaths& paths);

    // The canonical form of `path` when the scope allows it, else "forbidden path: <path>".
    // `path` must be absolute.
    Result<std::filesystem::path> check(const std::filesystem::path& path) const;

private:
    struct Rule {
        std::filesystem::path base;  // canonicalised at each check: it may appear later
        std::string glob;            // the part after "$BASE/"
    };
    static bool matches(const std::vector<Rule>& rules, const std::string& canonical);

    std::vector<Rule> allow_;
    std::vector<Rule> deny_;
};

}  // namespace wf
