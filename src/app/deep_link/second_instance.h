#pragma once

#include <string>
#include <vector>

#include "json/json.h"

namespace wf {

class Application;

// A second launch handed its command line over: pass it to the deep-link handling, say so, and
// bring the window "main" to the front.
void on_second_instance(Application& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

// The listener of "deep-link://new-url": prints the opened URLs without query and fragment.
void log_deep_link_urls(const Json& payload);

}  // namespace wf
