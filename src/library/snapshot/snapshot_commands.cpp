/*
 * Registers `download_asset_snapshot`: the first argument that cannot be read ends the call before
 * anything is fetched, and a success replies null, the file's path going out in the event.
 */
#include "library/snapshot/snapshot_commands.h"

#include "library/snapshot/snapshot_download.h"

namespace wf {

void register_snapshot_commands(CommandTable& table) {
    table.add("download_asset_snapshot", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  std::string url = WF_TRY(args.text("url"));
                  std::vector<uint8_t> key = WF_TRY(args.byte_list("key"));
                  bool force = WF_TRY(args.boolean("forceDownload"));

                  // stall_time is not given here, so the transfer runs with the default set in
                  // SnapshotRequest.
                  const SnapshotRequest request{std::move(url), SecretBytes(std::move(key)), force};
                  const AppHandle app = env.app;
                  WF_TRY(download_asset_snapshot(request, app.paths(), [&app](const Json& payload) {
                      return app.emit(kSnapshotReadyEvent, payload);
                  }));
                  return Json(nullptr);
              });
}

}  // namespace wf
