#include "library/download/download_commands.h"

#include "library/download/download_file.h"

namespace wf {

void register_download_commands(CommandTable& table) {
    table.add("download_file", [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
        Result<std::string> url = args.text("url");
        if (!url) return url.error();
        Result<std::string> file_path = args.text("filePath");
        if (!file_path) return file_path.error();
        Result<std::string> extract_path = args.text("extractPath");
        if (!extract_path) return extract_path.error();
        Result<AssetMetadata> asset = asset_metadata_from_command_arg(args);
        if (!asset) return asset.error();

        const DownloadRequest request{std::move(url).value(), std::move(file_path).value(),
                                      std::move(extract_path).value(), std::move(asset).value()};
        if (Status done = download_file(request, env.app); !done) return done.error();
        return Json(nullptr);
    });
}

}  // namespace wf
