#pragma once

#include "common/result.h"

namespace wf {

class Application;

// The set-up hook: runs once when the event loop is ready, after the window "main" exists.
Status setup_app(Application& app);

}  // namespace wf
