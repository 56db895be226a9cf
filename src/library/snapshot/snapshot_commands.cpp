#include "library/snapshot/snapshot_commands.h"

#include "library/snapshot/snapshot_download.h"

namespace wf {

void register_snapshot_commands(CommandTable& table) {
    table.add("download_asset_snapshot",
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  Result<std::string> url = args.text("url");
                  if (!url) return url.error();
                  Result<std::vector<uint8_t>> key = args.byte_list("key");
                  if (!key) return key.error();
                  Result<bool> force = args.boolean("forceDownload");
                  if (!force) return force.error();

                  const SnapshotRequest request{std::move(url).value(),
                                                SecretBytes(std::move(key).value()), *force};
                  const AppHandle app = env.app;
                  Status done =
                      download_asset_snapshot(request, app.paths(), [&app](const Json& payload) {
                          return app.emit(kSnapshotReadyEvent, payload);
                      });
                  if (!done) return done.error();
                  return Json(nullptr);
              });
}

}  // namespace wf
