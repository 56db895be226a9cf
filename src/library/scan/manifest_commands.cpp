/*
 * Registers `load_manifests`, which reads its two arguments, runs the scan and passes each batch
 * to the app as an event; the reply itself is null, the manifests travelling only in those events.
 */
#include "library/scan/manifest_commands.h"

#include "library/scan/manifest_scan.h"

namespace wf {

void register_manifest_commands(CommandTable& table) {
    table.add("load_manifests", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  const std::string path = WF_TRY(args.text("pathToTraverse"));
                  const uint64_t batch_size = WF_TRY(args.u64("batchSize"));
                  const AppHandle app = env.app;
                  WF_TRY(load_manifests(path, batch_size, [&app](const Json& payload) {
                      return app.emit(kManifestsLoadedEvent, payload);
                  }));
                  return Json(nullptr);
              });
}

}  // namespace wf
