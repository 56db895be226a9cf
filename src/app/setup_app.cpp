#include "app/setup_app.h"

#include "shell/application.h"

namespace wf {

Status setup_app(Application&) {
    return {};
}

}  // namespace wf
