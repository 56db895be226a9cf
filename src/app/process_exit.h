#pragma once

namespace wf {

// Ends the process at once with `code`, without clean-up: standard streams are flushed first so
// no printed line is lost, but no destructor or handler runs.
[[noreturn]] void exit_process_now(int code);

}  // namespace wf
