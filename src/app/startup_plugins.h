#pragma once
// The ten platform plug-ins, in the order start-up registers them.

#include <memory>
#include <string>
#include <vector>

#include "shell/plugin.h"

namespace wf {

class ShellBackend;

// single-instance, deep-link, fs, process, shell, dialog, os, drag, clipboard-manager, updater.
// `arguments` is the process's command line (the deep-link plug-in handles it at start).
std::vector<std::unique_ptr<Plugin>> make_startup_plugins(
    ShellBackend& backend, const std::vector<std::string>& arguments = {});

}  // namespace wf
