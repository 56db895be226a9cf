#pragma once
// Options of the JavaScript engine in the window's web process. The program decides them; the
// web process extension (web_process_extension.cpp) sets them as that process starts, before
// the page's engine exists. They travel as the extension's initialization data: a dictionary
// of option names to booleans or numbers.

#include <glib.h>

#include <string>
#include <variant>
#include <vector>

namespace wf {

struct EngineOption {
    std::string name;
    std::variant<bool, double> value;
};

// The options as the extension's initialization data ("a{sv}"), a new reference.
GVariant* engine_options_data(const std::vector<EngineOption>& options);

// Sets each option of `data` in this process's engine; answers the names it did not take
// (unknown to this engine, of another type, or set too late).
std::vector<std::string> apply_engine_options(GVariant* data);

}  // namespace wf
