#pragma once
// The resolved grant of the permission set: which plug-in commands the page may call, from which
// windows and pages, and the file-system scope. Fixed at build time (config/permissions.json).

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/plugin.h"

namespace wf {

struct ResolvedGrant {
    std::set<std::string, std::less<>> commands;  // invoke names, "plugin:fs|read_text_file"
    std::vector<std::string> window_patterns;     // globs over the window label
    bool local_pages_only = true;
    std::vector<std::string> fs_allow;  // "$APPDATA/*"
    std::vector<std::string> fs_deny;
};

Result<ResolvedGrant> parse_resolved_grant(std::string_view json_text);

// The grant compiled into this program.
const ResolvedGrant& compiled_grant();

std::string not_allowed_by_acl_text(std::string_view invoke_name);

// Whether the page may make this plug-in call; refused with "Command <name> not allowed by ACL"
// for a command not granted, another window or a page that is not the application's own.
Status check_plugin_call(const ResolvedGrant& grant, const PluginCall& call);

}  // namespace wf
