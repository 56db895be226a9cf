#pragma once
// Takes each call that is not a plug-in call, finds the command by exact name, reads its
// arguments and runs it inline or as a task; answers the call once with the result or the error
// text. Returns false for a name it does not handle, so the shell answers
// "Command <name> not found".

#include <memory>

#include "bridge/command_call.h"
#include "bridge/command_table.h"
#include "runtime/task_pool.h"

namespace wf {

class InvokeHandler {
public:
    InvokeHandler(std::shared_ptr<const CommandTable> table, CommandEnv env, TaskPool& tasks)
        : table_(std::move(table)), env_(std::move(env)), tasks_(&tasks) {}

    // Called on the main thread.
    bool handle(CommandCall call, Responder responder) const;

private:
    std::shared_ptr<const CommandTable> table_;
    CommandEnv env_;
    TaskPool* tasks_;
};

std::string command_not_found_text(std::string_view name);

}  // namespace wf
