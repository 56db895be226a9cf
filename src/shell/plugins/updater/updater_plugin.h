#pragma once
// The updater plug-in: check the configured endpoint for a newer release, download its package
// into the cache folder and verify its minisign signature, install it over the running program.
// Commands (as "plugin:updater|<command>"):
//   check {headers?}                      -> null, or {rid, currentVersion, version, date, body,
//   rawJson} download {rid, onEvent?, headers?}    -> null once the package is downloaded and
//   verified install {rid}                         -> null once the program file is replaced
//   download_and_install {rid, onEvent?, headers?}
// `headers` is an object of names and values or a list of [name, value] pairs. `onEvent`
// receives {"event":"Started","data":{"contentLength":n}}, "Progress" ({"chunkLength":n}) and
// "Finished".

#include <filesystem>
#include <memory>

#include "shell/plugin.h"

namespace wf {

// `program` is the file that install replaces (the running executable).
std::unique_ptr<Plugin> make_updater_plugin(std::filesystem::path program);

// The running executable, from /proc/self/exe.
std::filesystem::path running_program_path();

}  // namespace wf
