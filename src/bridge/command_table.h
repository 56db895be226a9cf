#pragma once
// The program's own commands: their names, how each runs (inline on the main thread, or as a task
// of the runtime, some of them in call order), and the function that does the work. Subsystems add
// their commands with CommandTable::add, each with its run mode beside its function; a name of the
// list that has no function yet is answered like an unknown one.

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "bridge/app_handle.h"
#include "bridge/command_args.h"
#include "common/result.h"
#include "config/app_context.h"
#include "json/json.h"

namespace wf {

// Inline: on the thread that delivered the call, answered before the call returns. Task: on a
// worker. InOrder: on a worker, after every earlier InOrder call has ended, so the connector's
// commands keep their order without holding the main loop through a connection attempt or a
// write to a plug-in that has stopped reading.
enum class RunMode { Inline, Task, InOrder };

// The program's commands by name, in the order the page lists them; a subsystem adds each with
// its run mode and function (CommandTable::add).
inline constexpr std::string_view kCommandNames[] = {
    "load_user_preferences",
    "save_user_preferences",
    "get_application_updates",
    "get_version",
    "quit_wrenfold",
    "download_file",
    "download_asset_snapshot",
    "load_manifests",
    "manage_subfolders",
    "create_subfolders",
    "check_file_paths_exist",
    "show_in_file_browser",
    "encrypt",
    "decrypt",
    "connect",
    "disconnect",
    "send_message",
};

// What the bridge injects: the application handle (`app`, `appHandle`, and the calling window for
// `load_manifests`) and the application context. State of a subsystem's own (the connector's
// link) is held by the functions its registration adds.
struct CommandEnv {
    AppHandle app;
    const AppContext* context = nullptr;
};

// A command reads its arguments first (the first failure is its answer), then works. It returns
// its JSON result (a sorted Json converts; an OrderedJson keeps its member order) or its error
// text.
using CommandFn =
    std::function<Result<OrderedJson>(const CommandArgs& args, const CommandEnv& env)>;

class CommandTable {
public:
    struct Entry {
        RunMode mode;
        CommandFn run;
    };

    // `name` must be one of kCommandNames; anything else is a programming error and throws.
    void add(std::string_view name, RunMode mode, CommandFn run);
    const Entry* find(std::string_view name) const;

private:
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace wf
