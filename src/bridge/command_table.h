#pragma once
// The program's own commands: their names, how each runs (inline on the main thread, or as a task
// of the runtime, some of them in call order), and the function that does the work. Subsystems add
// their commands with CommandTable::add; a name of the list that has no function yet is answered
// like an unknown one.

#include <array>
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

struct CommandSpec {
    std::string_view name;
    RunMode mode;
};

inline constexpr std::array<CommandSpec, 17> kCommandSpecs{{
    {"load_user_preferences", RunMode::Task},
    {"save_user_preferences", RunMode::Task},
    {"get_application_updates", RunMode::Task},
    {"get_version", RunMode::Inline},
    {"quit_wrenfold", RunMode::Task},
    {"download_file", RunMode::Task},
    {"download_asset_snapshot", RunMode::Task},
    {"load_manifests", RunMode::Task},
    {"manage_subfolders", RunMode::Task},
    {"create_subfolders", RunMode::Task},
    {"check_file_paths_exist", RunMode::Inline},
    {"show_in_file_browser", RunMode::Task},  // asks the file manager over D-Bus
    {"encrypt", RunMode::Task},
    {"decrypt", RunMode::Task},
    {"connect", RunMode::InOrder},
    {"disconnect", RunMode::InOrder},
    {"send_message", RunMode::InOrder},
}};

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

    // `name` must be one of kCommandSpecs; anything else is a programming error and throws.
    void add(std::string_view name, CommandFn run);
    const Entry* find(std::string_view name) const;

private:
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace wf
