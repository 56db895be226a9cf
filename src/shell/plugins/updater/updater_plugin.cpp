/*
 * Offers the updater's commands to the program's pages. A check fetches the manifest and, when it
 * holds a newer release, stores that release under a numeric id and returns the id with the
 * details. Download and install take this id: the first puts the verified package's path into the
 * stored entry, the second reads it from there, so an install without an earlier successful
 * download fails. The combined command runs both in that order. Settings are read afresh for each
 * check and download, and one mutex guards the table of releases while another in each entry
 * guards its package path.
 */
#include "shell/plugins/updater/updater_plugin.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "common/console_line.h"
#include "common/posix_handles.h"
#include "shell/plugins/command_plugin.h"
#include "shell/plugins/updater/minisign.h"
#include "shell/plugins/updater/program_install.h"
#include "shell/plugins/updater/release_manifest.h"
#include "shell/plugins/updater/update_download.h"
#include "shell/plugins/updater/update_transfer.h"
#include "shell/plugins/updater/update_url.h"
#ifdef _WIN32
#include "shell/plugins/updater/windows_installer.h"
#endif

namespace wf {
namespace {

using updater::HeaderList;
using updater::Release;

struct UpdaterConfig {
    std::string endpoint;
    std::string pubkey;
    std::string install_mode;
    updater::SemVer running;
    std::string trusted_certificates_pem;
};

// Takes only the first configured endpoint. A missing, empty or wrongly typed list leaves the
// endpoint empty, which policy_for later turns into an error.
UpdaterConfig config_of(const Application& app) {
    const AppContext& context = app.context();
    UpdaterConfig config;
    const OrderedJson settings = context.plugin_settings.value("updater", OrderedJson::object());
    if (auto endpoints = settings.find("endpoints"); endpoints != settings.end() &&
                                                     endpoints->is_array() && !endpoints->empty() &&
                                                     endpoints->front().is_string())
        config.endpoint = endpoints->front().get<std::string>();
    config.pubkey = settings.value("pubkey", "");
    if (auto windows = settings.find("windows"); windows != settings.end() && windows->is_object())
        config.install_mode = windows->value("installMode", "");
    // The running version carries no pre-release part, so it ranks as a full release: a running
    // 1.6.0 is not offered 1.6.0-rc1.
    config.running = {context.package.version.major, context.package.version.minor,
                      context.package.version.patch, ""};
    config.trusted_certificates_pem = context.settings.update_ca_pem;
    return config;
}

// A line break inside a name or text would begin a new header line in the request.
bool has_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The optional `headers` argument: {"Name": "value"} or [["Name", "value"], ...].
Result<HeaderList> headers_of(const PluginCall& call) {
    const Json* args = std::get_if<Json>(&call.args);
    // Leaving the argument out and passing null both mean no extra headers. An argument of the
    // wrong shape is an error instead.
    if (!args || !args->is_object() || !args->contains("headers") || args->at("headers").is_null())
        return HeaderList{};
    const Json& value = args->at("headers");
    HeaderList headers;
    // Appends first and tests afterwards. A rejected pair may therefore sit in the list, but
    // headers_of then returns an error and drops the list as a whole.
    auto add = [&headers](const Json& name, const Json& text) {
        if (!name.is_string() || !text.is_string()) return false;
        headers.emplace_back(name.get<std::string>(), text.get<std::string>());
        return !headers.back().first.empty() && !has_line_break(headers.back().first) &&
               !has_line_break(headers.back().second) &&
               headers.back().first.find(':') == std::string::npos;
    };
    // Each step below is joined with &&, so nothing more is added after the first bad entry. One
    // bad entry, such as a pair with three elements, rejects the whole argument.
    bool valid = value.is_object() || value.is_array();
    if (value.is_object())
        for (const auto& [name, text] : value.items()) valid = valid && add(Json(name), text);
    if (value.is_array())
        for (const Json& pair : value)
            valid = valid && pair.is_array() && pair.size() == 2 && add(pair[0], pair[1]);
    if (!valid)
        return args_of(call).invalid("headers",
                                     "expected header names and texts without line breaks");
    return headers;
}

// No channel, or one that is not a string, yields none rather than an error: the download then
// runs without progress messages.
std::optional<uint64_t> channel_of(const PluginCall& call) {
    const Json* args = std::get_if<Json>(&call.args);
    if (!args || !args->is_object()) return std::nullopt;
    auto channel = args->find("onEvent");
    if (channel == args->end() || !channel->is_string()) return std::nullopt;
    return parse_channel_reference(channel->get<std::string>());
}

// The release is filled in before the entry is put into the table and only read afterwards, so it
// needs no lock. The package path changes later, while other commands may hold the same entry.
struct PendingUpdate {
    Release release;
    std::mutex mutex;
    std::filesystem::path package;  // guarded by mutex; empty until downloaded and verified
};

// Entries are not removed from the table, so an id stays usable for the plugin's lifetime and a
// failed download or install can be tried again with it.
class UpdaterPlugin final : public CommandPlugin {
public:
    explicit UpdaterPlugin(std::filesystem::path program)
        : CommandPlugin("updater"), program_(std::move(program)) {
        on_task("check",
                [this](Application& app, const PluginCall& call) { return check(app, call); });
        on_task("download", [this](Application& app, const PluginCall& call) -> Result<Json> {
            std::shared_ptr<PendingUpdate> update = WF_TRY(pending(call));
            WF_TRY(download(app, call, *update));
            return Json(nullptr);
        });
        on_task("install", [this](Application& app, const PluginCall& call) -> Result<Json> {
            std::shared_ptr<PendingUpdate> update = WF_TRY(pending(call));
            WF_TRY(install(app, *update));
            return Json(nullptr);
        });
        on_task("download_and_install",
                [this](Application& app, const PluginCall& call) -> Result<Json> {
                    std::shared_ptr<PendingUpdate> update = WF_TRY(pending(call));
                    // A failed download returns here, so the install does not run on a package
                    // left from an earlier call.
                    WF_TRY(download(app, call, *update));
                    WF_TRY(install(app, *update));
                    return Json(nullptr);
                });
    }

    // The new program has started: the previous one's backup, and whatever a killed install
    // left, can go.
    Status start(Application&) override {
        if (!program_.empty()) updater::remove_install_leftovers(program_);
        return {};
    }

private:
    // The headers come from the current call and are not stored with the release, so a page has to
    // pass them to the download as well as to the check.
    Result<updater::UpdateRequestPolicy> policy_for(const UpdaterConfig& config,
                                                    const PluginCall& call) {
        HeaderList headers = WF_TRY(headers_of(call));
        Result<std::string> origin = updater::origin_of(config.endpoint);
        if (!origin) return make_error("the update endpoint is not a valid URL");
        return updater::UpdateRequestPolicy{*origin, std::move(headers),
                                            config.trusted_certificates_pem};
    }

    // An unset key turns updates off rather than accepting packages nobody signed.
    static Result<updater::MinisignPublicKey> public_key(const UpdaterConfig& config) {
        if (config.pubkey.empty()) {
            print_failure_line("Updates are disabled: no update public key is configured");
            return make_error("updates are disabled: no update public key is configured");
        }
        return updater::parse_public_key(config.pubkey);
    }

    Result<Json> check(Application& app, const PluginCall& call) {
        const UpdaterConfig config = config_of(app);
        // The parsed key is not used here. The call makes a missing or malformed key fail before
        // any request goes out.
        WF_TRY(public_key(config));
        updater::UpdateRequestPolicy policy = WF_TRY(policy_for(config, call));

        net::HttpClient client;
        std::string manifest;
        constexpr size_t kManifestLimit = 1024 * 1024;
        Result<net::ResponseHead> head = updater::fetch_for_update(
            client, config.endpoint, policy, {}, [&manifest](std::string_view chunk) {
                // The chunk is appended before the size is tested, so memory can exceed the limit
                // by one chunk. A manifest of exactly 1,048,576 bytes is accepted, and one byte
                // more stops the transfer.
                manifest.append(chunk);
                return manifest.size() <= kManifestLimit;
            });
        if (!head) return make_error("Could not fetch the release manifest: " + head.error_text());
        std::optional<Release> release =
            WF_TRY(updater::newer_release(manifest, updater::current_target(), config.running));
        // A null answer tells the page that nothing newer exists. Failures are returned as errors.
        if (!release) return Json(nullptr);

        auto update = std::make_shared<PendingUpdate>();
        update->release = std::move(*release);
        const uint64_t rid = next_rid_++;
        // Built before the entry moves into the table, because it reads the release through the
        // pointer that the move empties.
        Json answer = {{"rid", rid},
                       {"currentVersion", app.context().version},
                       {"version", update->release.version},
                       {"date", update->release.pub_date.empty() ? Json(nullptr)
                                                                 : Json(update->release.pub_date)},
                       {"body", update->release.notes},
                       {"rawJson", update->release.raw}};
        std::lock_guard lock(mutex_);
        updates_[rid] = std::move(update);
        return answer;
    }

    // Hands out a shared pointer, so the caller can work on the entry after the table's lock is
    // released and a long download does not block other lookups.
    Result<std::shared_ptr<PendingUpdate>> pending(const PluginCall& call) {
        uint64_t rid = WF_TRY(args_of(call).u64("rid"));
        std::lock_guard lock(mutex_);
        auto found = updates_.find(rid);
        if (found == updates_.end()) return make_error("no update with this resource id");
        return found->second;
    }

    Status download(Application& app, const PluginCall& call, PendingUpdate& update) {
        const UpdaterConfig config = config_of(app);
        updater::MinisignPublicKey key = WF_TRY(public_key(config));
        updater::UpdateRequestPolicy policy = WF_TRY(policy_for(config, call));
        Result<std::filesystem::path> cache = app.backend().paths().app_cache_dir();
        if (!cache) return make_error("Failed to resolve the cache folder: " + cache.error_text());

        updater::ProgressSink progress;
        if (std::optional<uint64_t> channel = channel_of(call)) {
            // Each message is moved into a task for the main thread, which does the sending. The
            // result of sending is ignored, so a page that no longer listens does not fail the
            // download.
            progress = [&app, channel = *channel](OrderedJson message) {
                app.main_thread().dispatch([&app, channel, message = std::move(message)] {
                    (void)app.backend().send_to_channel(channel, message);
                });
            };
        }
        std::filesystem::path package = WF_TRY(updater::download_verified_package(
            update.release, key, policy, *cache / "updates", progress));
        // Locked only after the transfer, so that an install of the same entry need not wait for
        // it. A failed download returns earlier and leaves a previously stored path in place.
        std::lock_guard lock(update.mutex);
        update.package = std::move(package);
        return {};
    }

    Status install(Application& app, PendingUpdate& update) {
        std::filesystem::path package;
        {
            // Copies the path under the lock and releases it before the install begins.
            std::lock_guard lock(update.mutex);
            package = update.package;
        }
        if (package.empty()) return make_error("the update has not been downloaded");
#ifdef _WIN32
        // The installer replaces the program's files once it has ended.
        return updater::install_with_windows_installer(
            package, config_of(app).install_mode, [&app](const updater::ProcessHandle&) {
                app.main_thread().dispatch([&app] { app.backend().quit(0); });
            });
#else
        (void)app;
        // The path is empty when running_program_path could not read it. There is then no file to
        // replace.
        if (program_.empty()) return make_error("the running program's file is unknown");
        return updater::install_program(package, program_);
#endif
    }

    std::filesystem::path program_;
    std::atomic<uint64_t> next_rid_{1};
    // Guards the table alone. Commands release it before they take an entry's own mutex, so the
    // two are not held together.
    std::mutex mutex_;
    std::map<uint64_t, std::shared_ptr<PendingUpdate>> updates_;  // guarded by mutex_
};

}  // namespace

std::unique_ptr<Plugin> make_updater_plugin(std::filesystem::path program) {
    return std::make_unique<UpdaterPlugin>(std::move(program));
}

// Reads the link that Linux keeps to the running program's file. An error gives an empty path,
// with which start skips its cleanup. The path should be taken before an install, since Linux adds
// " (deleted)" to the link's text once the running file has been replaced.
std::filesystem::path running_program_path() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

}  // namespace wf
