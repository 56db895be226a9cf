#include "bridge/command_call.h"

namespace wf {

void Responder::answer(CallOutcome outcome) const {
    if (state_) state_->answer_once(std::move(outcome));
}

void Responder::State::answer_once(CallOutcome outcome) noexcept {
    if (answered.exchange(true)) return;
    try {
        if (answer) answer(std::move(outcome));
    } catch (...) {
        // The answer function is the shell's; it cannot be reached again, and nothing may leave
        // a responder (its last copy may go away on a worker or during unwinding).
    }
}

Responder::State::~State() {
    answer_once(CallOutcome::rejected(std::string(kDroppedCallText)));
}

}  // namespace wf
