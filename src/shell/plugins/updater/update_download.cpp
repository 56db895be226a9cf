/*
 * Fetches one release's package, checks it and gives it its lasting name. The signature text and
 * the file name in the URL are examined before anything touches the disk. The body then streams
 * into a uniquely named temporary file while the callbacks count bytes, enforce the size limit and
 * report progress. After a flush to disk, the signature is verified over the finished file, and a
 * rename within the same folder turns it into the package. An error return between creating the
 * file and renaming it removes the temporary file.
 */
#include "shell/plugins/updater/update_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "common/file_io.h"
#include "common/os_error.h"
#include "common/posix_handles.h"
#include "shell/plugins/updater/size_text.h"
#include "shell/plugins/updater/update_url.h"

namespace wf::updater {
namespace fs = std::filesystem;
namespace {

// The kept package: the program in a .tar.gz, or on Windows the installer itself.
#ifdef _WIN32
constexpr const char* kPackageExtension = "-setup.exe";
#else
constexpr const char* kPackageExtension = ".tar.gz";
#endif

// Progress goes out in steps of this many bytes, not per network chunk.
constexpr uint64_t kProgressStep = 256 * 1024;

// Keeps ASCII letters, digits, '.' and '-' and turns the rest into '_', so "1.6.0+build.5" becomes
// "1.6.0_build.5" and a '/' cannot lead the path into another folder. The cast matters because
// isalnum is undefined for negative char values.
std::string safe_file_part(const std::string& version) {
    std::string part;
    for (char c : version)
        part += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return part;
}

}  // namespace

Result<fs::path> download_verified_package(const Release& release, const MinisignPublicKey& key,
                                           const UpdateRequestPolicy& policy,
                                           const fs::path& folder, const ProgressSink& progress,
                                           uint64_t size_limit) {
    MinisignSignature signature = WF_TRY(parse_signature(release.signature));
    Result<std::string> file_name = file_name_of(release.url);
    if (!file_name) return make_error("The update's address names no file: " + release.url);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return make_error("Failed to create the update folder: " + os_error_text(error));

    // Each download gets its own temporary file, so that two downloads never share one.
    std::string pattern =
        (folder / ("wrenfold-" + safe_file_part(release.version) + ".XXXXXX")).string();
    // mkstemp overwrites the six X's inside pattern itself, so the real path can be read from
    // pattern only after this call.
    FileDescriptor file(::mkstemp(pattern.data()));
    if (!file.valid())
        return make_error("Failed to create the update file: " + last_os_error_text());
    const fs::path temporary = pattern;
    // Holds a reference, so the path has to be declared before the guard and outlive it.
    struct RemoveUnlessKept {
        const fs::path& path;
        bool keep = false;
        ~RemoveUnlessKept() {
            if (!keep) ::unlink(path.c_str());
        }
    } cleanup{temporary};

    net::HttpClient client;
    uint64_t unreported = 0;
    uint64_t received_bytes = 0;
    bool too_large = false;
    Status written;
    Result<net::ResponseHead> head = fetch_for_update(
        client, release.url, policy,
        [&](const net::ResponseHead& received) {
            // A declared length over the limit stops the transfer before any body byte is written.
            // The running count in the body callback covers responses that declare none.
            if (received.content_length && *received.content_length > size_limit) {
                too_large = true;
                return false;
            }
            if (progress) {
                OrderedJson length = received.content_length ? OrderedJson(*received.content_length)
                                                             : OrderedJson(nullptr);
                progress({{"event", "Started"}, {"data", {{"contentLength", length}}}});
            }
            return true;
        },
        [&](std::string_view chunk) {
            received_bytes += chunk.size();
            if (received_bytes > size_limit) {
                too_large = true;
                return false;
            }
            written = write_all(file.get(), chunk);
            if (!written) return false;
            unreported += chunk.size();
            if (progress && unreported >= kProgressStep) {
                progress({{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
                unreported = 0;
            }
            return true;
        });
    // The callbacks' own reasons for stopping are looked at before the transfer's result, so that
    // the error names the size limit or the failed write.
    if (too_large)
        return make_error("Failed to download the update: the package is larger than " +
                          size_text(size_limit));
    if (!written) return make_error("Failed to write the update file: " + written.error_text());
    if (!head) return make_error("Failed to download the update: " + head.error_text());
    if (::fsync(file.get()) != 0)
        return make_error("Failed to write the update file: " + last_os_error_text());
    // Reports what is left below a full step. With 100 KiB chunks, a 700 KiB package gives 300,
    // 300 and here 100 KiB, so the lengths add up to the whole file.
    if (progress && unreported > 0)
        progress({{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});

    if (Status verified = verify_file(key, signature, temporary); !verified)
        return make_error("The update's signature could not be verified: " + verified.error_text());
    if (std::optional<std::string> signed_name = signed_file_name(signature.trusted_comment);
        signed_name && *signed_name != *file_name)
        return make_error("The update's signature is for " + *signed_name + ", not for " +
                          *file_name);

    const fs::path package =
        folder / ("wrenfold-" + safe_file_part(release.version) + kPackageExtension);
    // Replaces a package kept earlier for the same version in one step.
    if (::rename(temporary.c_str(), package.c_str()) != 0)
        return make_error("Failed to keep the update file: " + last_os_error_text());
    // From here on the temporary name no longer exists, so the guard has nothing to remove.
    cleanup.keep = true;
    if (progress) progress({{"event", "Finished"}});
    return package;
}

}  // namespace wf::updater
