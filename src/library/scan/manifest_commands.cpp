#include "library/scan/manifest_commands.h"

#include "library/scan/manifest_scan.h"

namespace wf {

void register_manifest_commands(CommandTable& table) {
    table.add("load_manifests", [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
        Result<std::string> path = args.text("pathToTraverse");
        if (!path) return path.error();
        Result<uint64_t> batch_size = args.u64("batchSize");
        if (!batch_size) return batch_size.error();
        const AppHandle app = env.app;
        Status scanned = load_manifests(*path, *batch_size, [&app](const Json& payload) {
            return app.emit(kManifestsLoadedEvent, payload);
        });
        if (!scanned) return scanned.error();
        return Json(nullptr);
    });
}

}  // namespace wf
