/*
 * Reads a permission set from JSON into a ResolvedGrant and decides plug-in calls against it.
 * Parsing stores a granted command as the same "plugin:<plugin>|<command>" text that
 * check_plugin_call builds for a call, so the two must keep one format. compiled_grant supplies
 * the set built into the program.
 */
#include "shell/permissions/resolved_grant.h"

#include <stdexcept>

#include "json/json.h"
#include "shell/permissions/glob.h"

namespace wf {

namespace generated {
extern const char* const kPermissionsJson;
}

namespace {

std::vector<std::string> text_list(const Json& list) {
    std::vector<std::string> texts;
    for (const Json& item : list) texts.push_back(item.get<std::string>());
    return texts;
}

}  // namespace

Result<ResolvedGrant> parse_resolved_grant(std::string_view json_text) {
    try {
        // Malformed text, a missing key or a wrong type throws; the catch below turns that into an
        // error result, so no partly filled grant gets out.
        const Json document = Json::parse(json_text);
        const Json& grant = document.at("grant");
        ResolvedGrant resolved;
        resolved.window_patterns = text_list(grant.at("windows"));
        resolved.local_pages_only = grant.at("local").get<bool>();
        // Commands are grouped by plug-in: {"fs":["read"]} adds "plugin:fs|read".
        for (const auto& [plugin, commands] : grant.at("commands").items())
            for (const Json& command : commands)
                resolved.commands.insert("plugin:" + plugin + "|" + command.get<std::string>());
        const Json& scope = document.at("fsScope");
        resolved.fs_allow = text_list(scope.at("allow"));
        resolved.fs_deny = text_list(scope.at("deny"));
        return resolved;
    } catch (const std::exception& error) {
        return make_error(std::string("invalid permission set: ") + error.what());
    }
}

const ResolvedGrant& compiled_grant() {
    // Parsed at the first call and then kept; C++ makes the initialisation of a local static
    // thread-safe.
    static const ResolvedGrant grant = [] {
        Result<ResolvedGrant> parsed = parse_resolved_grant(generated::kPermissionsJson);
        // The data is checked by the build's own tests; a broken file is a build defect.
        if (!parsed) throw std::logic_error(parsed.error_text());
        return std::move(parsed).value();
    }();
    return grant;
}

std::string not_allowed_by_acl_text(std::string_view invoke_name) {
    return "Command " + std::string(invoke_name) + " not allowed by ACL";
}

Status check_plugin_call(const ResolvedGrant& grant, const PluginCall& call) {
    const std::string invoke_name = "plugin:" + call.plugin + "|" + call.command;
    const bool granted = grant.commands.count(invoke_name) != 0;
    // One matching pattern is enough, and an empty list matches no window.
    bool window_matches = false;
    for (const std::string& pattern : grant.window_patterns)
        window_matches = window_matches || glob_matches(pattern, call.window_label);
    const bool page_allowed = call.from_local_page || !grant.local_pages_only;
    if (granted && window_matches && page_allowed) return {};
    return make_error(not_allowed_by_acl_text(invoke_name));
}

}  // namespace wf
