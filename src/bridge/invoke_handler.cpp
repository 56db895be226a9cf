#include "bridge/invoke_handler.h"

#include <exception>

#include "common/c_entry.h"

namespace wf {

std::string command_not_found_text(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

void run_command(const CommandTable::Entry& entry, const CommandCall& call, const CommandEnv& env,
                 const Responder& responder) noexcept {
    try {
        const CommandArgs args(call.name, call.args);
        Result<OrderedJson> result = entry.run(args, env);
        if (result.ok())
            responder.resolve(std::move(result).value());
        else
            responder.reject(result.error_text());
    } catch (...) {
        responder.reject(internal_error_text(std::current_exception()));
    }
}

bool InvokeHandler::handle(CommandCall call, Responder responder) const {
    const CommandTable::Entry* entry = table_->find(call.name);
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
    if (!queued) responder.reject(queued.error_text());
    return true;
}

}  // namespace wf
