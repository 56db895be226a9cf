// The fs plug-in: every path is checked against the permission set's file-system scope first,
// and the operation then works on the canonical path that the check returned.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "common/os_error.h"
#include "common/posix_handles.h"
#include "common/utf8.h"
#include "shell/permissions/fs_scope.h"
#include "shell/permissions/resolved_grant.h"
#include "shell/plugins/base_directory.h"
#include "shell/plugins/command_plugin.h"
#include "shell/plugins/desktop_plugins.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes and leaves any check of the encoding to the caller.
Result<std::string> read_whole_file(const fs::path& path) {
    // The scope check resolved every link; a link put in its place since is not followed.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return make_error("failed to open file at path: " + path.string() +
                          " with error: " + last_os_error_text());
    std::string data;
    char buffer[65536];
    // Reads until end of file instead of asking for the size first, so a file that grows or
    // reports no size is still read to its end.
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) return data;
        if (got < 0) {
            // A signal interrupted the call before any data arrived; the read is simply repeated.
            if (errno == EINTR) continue;
            return make_error("failed to read file at path: " + path.string() +
                              " with error: " + last_os_error_text());
        }
        data.append(buffer, static_cast<size_t>(got));
    }
}

class FsPlugin final : public CommandPlugin {
public:
    // The file commands run on the task pool and capture this, so the plug-in must outlive its
    // queued tasks. Each one gets its paths from scoped_path before it touches the disk.
    FsPlugin() : CommandPlugin("fs") {
        on_task("read_text_file", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::string data = WF_TRY(read_whole_file(path));
            // The answer travels as a JSON string, which has to be UTF-8. Files with other content
            // can be fetched through read_file.
            if (!is_valid_utf8(data)) return make_error("stream did not contain valid UTF-8");
            return Json(std::move(data));
        });
        on_task("read_file", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::string data = WF_TRY(read_whole_file(path));
            Json bytes = Json::array();
            // Each byte becomes a number, so "Hi" is answered as [72,105]. The unsigned type
            // matters: as a signed char, byte 255 would arrive as -1.
            for (unsigned char byte : data) bytes.push_back(byte);
            return bytes;
        });
        on_task("exists", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::error_code error;
            // Looks at the entry itself without following a link. A missing path is a normal
            // answer, false, and not an error.
            return Json(fs::exists(fs::symlink_status(path, error)));
        });
        on_task("read_dir", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::error_code error;
            Json entries = Json::array();
            // The error_code forms keep the iterator from throwing when it is opened or advanced.
            // A failure in either ends the loop, and the test after it then rejects the call
            // instead of answering with a partial list.
            for (fs::directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error)) {
                // Describes the entry, not its target: a link to a folder has isSymlink true and
                // isDirectory false.
                const fs::file_status status = it->symlink_status();
                entries.push_back({{"name", it->path().filename().string()},
                                   {"isDirectory", fs::is_directory(status)},
                                   {"isFile", fs::is_regular_file(status)},
                                   {"isSymlink", fs::is_symlink(status)}});
            }
            if (error) return make_error(os_error_text(error));
            return entries;
        });
        on_task("mkdir", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::error_code error;
            if (option_of(call, "recursive") == Json(true))
                fs::create_directories(path, error);
            else if (!fs::create_directory(path, error) && !error)
                error = std::make_error_code(std::errc::file_exists);
            if (error) return make_error(os_error_text(error));
            return Json(nullptr);
        });
        on_task("remove", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            std::error_code error;
            if (option_of(call, "recursive") == Json(true))
                fs::remove_all(path, error);
            else if (!fs::remove(path, error) && !error)
                error = std::make_error_code(std::errc::no_such_file_or_directory);
            if (error) return make_error(os_error_text(error));
            return Json(nullptr);
        });
        on_task("rename", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path from = WF_TRY(scoped_path(app, call, "oldPath"));
            // Both ends must pass the scope, or a file could be moved into or out of the allowed
            // folders. If both are relative, they share the one options.baseDir.
            fs::path to = WF_TRY(scoped_path(app, call, "newPath"));
            std::error_code error;
            fs::rename(from, to, error);
            if (error) return make_error(os_error_text(error));
            return Json(nullptr);
        });
        on_task("copy_file", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path from = WF_TRY(scoped_path(app, call, "fromPath"));
            fs::path to = WF_TRY(scoped_path(app, call, "toPath"));
            std::error_code error;
            // An existing target file is replaced, where the default would be an error.
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
            if (error) return make_error(os_error_text(error));
            return Json(nullptr);
        });
        on_task("write_file", [this](Application& app, const PluginCall& call) -> Result<Json> {
            fs::path path = WF_TRY(scoped_path(app, call, "path"));
            // The data is read before the file is opened, because O_TRUNC empties an existing file
            // at once. A call with bad data thus leaves the file as it was.
            std::vector<uint8_t> data = WF_TRY(args_of(call).byte_list("data"));
            FileDescriptor file(
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (file.get() < 0) return make_error(last_os_error_text());
            size_t written = 0;
            // write may take only part of the buffer, so each round continues at the first
            // unwritten byte. Empty data skips the loop and leaves an empty file.
            while (written < data.size()) {
                const ssize_t put =
                    ::write(file.get(), data.data() + written, data.size() - written);
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) return make_error(last_os_error_text());
                written += static_cast<size_t>(put);
            }
            return Json(nullptr);
        });
        // File handles (open, then write through the handle) are not offered by this shell.
        on_unsupported("open");
        // Registered so that the page is told the command is not supported; unregistered, handle
        // would return false.
        on_unsupported("write");
    }

    Status start(Application& app) override {
        const ResolvedGrant& grant = compiled_grant();
        // The patterns contain names such as $APPDATA that need the backend's paths, so the scope
        // is built here and not in the constructor.
        scope_ = std::make_unique<FsScope>(
            FsScope::from_patterns(grant.fs_allow, grant.fs_deny, app.backend().paths()));
        return {};
    }

private:
    // The argument `key` as an absolute path (relative to options.baseDir when given), allowed
    // by the scope.
    Result<fs::path> scoped_path(Application& app, const PluginCall& call, std::string_view key) {
        std::string text = WF_TRY(args_of(call).text(key));
        fs::path path(text);
        // An absolute path ignores baseDir. A relative one is never resolved against the working
        // directory: without baseDir it is refused, and with baseDir 14 "notes.txt" becomes
        // notes.txt in the application's data folder.
        if (!path.is_absolute()) {
            const Json& base_dir = option_of(call, "baseDir");
            if (base_dir.is_null()) return make_error("forbidden path: " + text);
            fs::path base = WF_TRY(base_directory(base_dir, app.backend().paths()));
            path = base / path;
        }
        // Checked after joining, so the scope judges the complete path, including any ".." in the
        // relative part.
        return scope_->check(path);
    }

    // Null until start has run; scoped_path uses it without a test, so no command may be handled
    // before that.
    std::unique_ptr<FsScope> scope_;
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() {
    return std::make_unique<FsPlugin>();
}

}  // namespace wf
