#include <mutex>

#include "bridge/command_call.h"

namespace wf {

void Responder::answer(CallOutcome outcome) const {
    if (!state_) return;
    std::call_once(state_->once, [&] {
        if (state_->answer) state_->answer(std::move(outcome));
    });
}

}  // namespace wf
