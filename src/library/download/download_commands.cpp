/*
 * Binds the `download_file` command to the download code: the handler reads three texts and the
 * asset record, stops at the first argument that fails, and answers null only after the download,
 * the extraction and the deletion of the archive have all succeeded.
 */
#include "library/download/download_commands.h"

#include "library/download/download_file.h"

namespace wf {

void register_download_commands(CommandTable& table) {
    table.add("download_file", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  std::string url = WF_TRY(args.text("url"));
                  std::string file_path = WF_TRY(args.text("filePath"));
                  std::string extract_path = WF_TRY(args.text("extractPath"));
                  AssetMetadata asset = WF_TRY(asset_metadata_from_command_arg(args));

                  const DownloadRequest request{std::move(url), std::move(file_path),
                                                std::move(extract_path), std::move(asset)};
                  WF_TRY(download_file(request, env.app));
                  return Json(nullptr);
              });
}

}  // namespace wf
