/*
 * Looks a call up in the command table and runs its function through run_and_answer, either at
 * once on the calling thread or in a task that owns its call, environment and responder.
 */
#include "bridge/invoke_handler.h"

#include "bridge/run_and_answer.h"
#include "common/c_entry.h"

namespace wf {

std::string command_not_found_text(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

void reject_with_exception(const Responder& responder, const std::exception_ptr& error) noexcept {
    try {
        responder.reject(internal_error_text(error));
    } catch (...) {
        // Out of memory for the text: the responder answers for the dropped call.
    }
}

namespace {

void run_command(const CommandTable::Entry& entry, const CommandCall& call, const CommandEnv& env,
                 const Responder& responder) noexcept {
    run_and_answer(responder, [&] { return entry.run(CommandArgs(call.name, call.args), env); });
}

}  // namespace

bool InvokeHandler::handle(CommandCall call, Responder responder) const {
    const CommandTable::Entry* entry = table_->find(call.name);
    // The call is left unanswered here, so the caller needs a copy of the responder: the last one
    // to go away answers kDroppedCallText.
    if (!entry) return false;
    if (entry->mode == RunMode::Inline) {
        run_command(*entry, call, env_, responder);
        return true;
    }
    // The table outlives every task: the task keeps its own reference.
    auto task = [table = table_, entry, call = std::move(call), env = env_, responder] {
        run_command(*entry, call, env, responder);
    };
    const Status queued = entry->mode == RunMode::InOrder ? tasks_->spawn_in_order(std::move(task))
                                                          : tasks_->spawn(std::move(task));
    // The task got a copy of the responder, so this one can still answer when the pool does not
    // take the task.
    if (!queued) responder.reject(queued.error_text());
    return true;
}

}  // namespace wf
