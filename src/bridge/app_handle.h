#pragma once
// The application handle that commands receive as `app` / `appHandle`: emits events and resolves
// the application's folders. It is a pair of references to objects that live as long as the
// application, so it can be copied into worker threads freely.

#include <string_view>

#include "bridge/app_paths.h"
#include "config/build_settings.h"
#include "events/event_hub.h"
#include "events/page_events.h"

namespace wf {

class AppHandle {
public:
    AppHandle(EventHub& events, const AppPaths& paths, const BuildSettings& settings)
        : events_(&events), paths_(&paths), settings_(&settings) {}

    Status emit(PageEvent event, const Json& payload) const {
        return events_->emit(event.name(), payload);
    }
    EventHub& events() const { return *events_; }
    const AppPaths& paths() const { return *paths_; }
    const BuildSettings& settings() const { return *settings_; }

private:
    EventHub* events_;
    const AppPaths* paths_;
    const BuildSettings* settings_;
};

}  // namespace wf
