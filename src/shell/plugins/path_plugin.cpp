/*
 * Answers path commands with text worked out from the path's spelling, so the paths named need not
 * exist. PathPlugin's constructor ties each command name to a handler, and on_path first fetches
 * the "path" argument for those that work on a single path. Argument errors leave through WF_TRY
 * before any path work starts. Most results then pass through normalized_text, which gives them
 * one common form.
 */
#include "shell/plugins/path_plugin.h"

#include <filesystem>

#include "shell/plugins/base_directory.h"
#include "shell/plugins/command_plugin.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Works on the text alone, so symbolic links are not followed: "a/b/../c/" becomes "a/c/" and then
// "a/c". The size test keeps the root "/" from being stripped to nothing, and an empty path, such
// as a join of no parts, becomes ".".
std::string normalized_text(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text.empty() ? "." : text;
}

Result<std::vector<std::string>> path_list(const PluginCall& call) {
    std::optional<std::vector<std::string>> paths =
        WF_TRY(args_of(call).optional_text_list("paths"));
    if (!paths)
        return args_of(call).invalid("paths",
                                     "command " + call.command + " missing required key paths");
    // The move hands over the list held in the local optional, which would otherwise be copied.
    return std::move(*paths);
}

Result<Json> resolve_directory(Application& app, const PluginCall& call) {
    const Json* object = std::get_if<Json>(&call.args);
    // With no "directory" to read, text() is asked for it just to obtain its error, so the wording
    // comes from the shared argument reader.
    if (!object || !object->is_object() || !object->contains("directory"))
        return args_of(call).text("directory").error();
    fs::path base = WF_TRY(base_directory(object->at("directory"), app.backend().paths()));
    std::optional<std::string> relative = WF_TRY(args_of(call).optional_text("path"));
    fs::path resolved = base;
    if (relative && !relative->empty()) resolved /= *relative;
    return Json(normalized_text(resolved));
}

Result<Json> resolve_paths(Application&, const PluginCall& call) {
    std::vector<std::string> paths = WF_TRY(path_list(call));
    std::error_code error;
    fs::path resolved = fs::current_path(error);
    // With the current folder "/w", the parts "x", "/y", "z" give "/w/x", then "/y", then "/y/z".
    for (const std::string& part : paths) resolved /= part;  // an absolute part restarts
    return Json(normalized_text(resolved));
}

// Unlike resolve_paths it starts from an empty path, so relative parts stay relative: "a" and
// "../b" give "b".
Result<Json> join_paths(Application&, const PluginCall& call) {
    std::vector<std::string> paths = WF_TRY(path_list(call));
    fs::path joined;
    for (const std::string& part : paths) joined /= part;
    return Json(normalized_text(joined));
}

// Adapts a function of one path to the handler form. The lambda holds its own copy of fn because
// it outlives this call.
template <typename Fn>
CommandPlugin::InlineCommand on_path(Fn fn) {
    return [fn](Application&, const PluginCall& call) -> Result<Json> {
        std::string path = WF_TRY(args_of(call).text("path"));
        return fn(call, fs::path(path));
    };
}

class PathPlugin final : public CommandPlugin {
public:
    PathPlugin() : CommandPlugin("path") {
        on_inline("resolve_directory", &resolve_directory);
        on_inline("resolve", &resolve_paths);
        on_inline("join", &join_paths);
        on_inline("normalize", on_path([](const PluginCall&, const fs::path& path) -> Result<Json> {
                      return Json(normalized_text(path));
                  }));
        on_inline("dirname", on_path([](const PluginCall&, const fs::path& path) -> Result<Json> {
                      // Without normalizing first, the parent of "/a/b/" would be "/a/b" instead
                      // of "/a".
                      fs::path trimmed = fs::path(normalized_text(path));
                      // The root counts as having a parent, namely itself, so it needs the second
                      // test; a bare "file" fails the first.
                      if (!trimmed.has_parent_path() || trimmed == trimmed.root_path())
                          return make_error("Path does not have a parent");
                      return Json(trimmed.parent_path().string());
                  }));
        on_inline("extname", on_path([](const PluginCall&, const fs::path& path) -> Result<Json> {
                      const std::string extension = path.extension().string();
                      if (extension.empty()) return make_error("Path does not have an extension");
                      // Drops the dot: "a.tar.gz" gives "gz", and "a." gives empty text. A name
                      // like ".profile" has no extension and has already failed above.
                      return Json(extension.substr(1));
                  }));
        on_inline("basename",
                  on_path([](const PluginCall& call, const fs::path& path) -> Result<Json> {
                      std::string name = fs::path(normalized_text(path)).filename().string();
                      if (name.empty() || name == "/")
                          return make_error("Path does not have a basename");
                      Result<std::optional<std::string>> ext = args_of(call).optional_text("ext");
                      // The name must be longer than the suffix, so "report.txt" with ".txt" gives
                      // "report" while a file called just ".txt" keeps its name.
                      if (ext && *ext && name.size() > (*ext)->size() &&
                          name.compare(name.size() - (*ext)->size(), (*ext)->size(), **ext) == 0)
                          name.resize(name.size() - (*ext)->size());
                      return Json(name);
                  }));
        on_inline("is_absolute",
                  on_path([](const PluginCall&, const fs::path& path) -> Result<Json> {
                      return Json(path.is_absolute());
                  }));
    }
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() {
    return std::make_unique<PathPlugin>();
}

}  // namespace wf
