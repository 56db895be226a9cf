/*
 * Carries one asset from its URL to an extracted folder. download_file makes the parent folder,
 * lets BodyTransfer stream the response into the file, reports the finished download and then has
 * install check, extract and delete the archive. Each step starts only if the one before it
 * succeeded, and the first error goes back to the caller. The BodyTransfer object lives until
 * download_file returns, so its writer still holds the file while install opens the same file by
 * its path.
 */
#include "library/download/download_file.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "common/console_line.h"
#include "common/os_error.h"
#include "library/archive/extract_zip.h"
#include "library/archive/validate_zip.h"
#include "library/download/buffered_file_writer.h"
#include "library/events/asset_events.h"
#include "library/path_text/path_text.h"
#include "net/http_client.h"

namespace wf {
namespace {

// Success passes through; a failure becomes a new error that names the event in front of the
// emit's own reason.
Status with_emit_prefix(const Status& emitted, std::string_view event) {
    if (emitted) return {};
    return make_error("Failed to emit " + std::string(event) + " event: " + emitted.error_text());
}

Status create_parent_folder(const std::string& file_path) {
    const std::filesystem::path parent = std::filesystem::path(file_path).parent_path();
    // A bare name such as `a.zip` has an empty parent, so there is no folder to create.
    if (parent.empty() || path_exists(parent.native())) return {};
    if (Status usable = check_system_path(parent.native()); !usable)
        return make_error("Failed to create directory: " + usable.error_text());
    // With an error_code the call reports failure by value instead of throwing, so it can be
    // returned as a Status.
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return make_error("Failed to create directory: " + os_error_text(error));
    return {};
}

// Steps from the response head to the last body byte. The callbacks of the HTTP client keep
// their own failure text here, since the client only says that they stopped the transfer.
class BodyTransfer {
public:
    // Archives run to hundreds of megabytes: reading the connection a megabyte at a time takes
    // a fraction of the system calls (and of the polls between them).
    static constexpr long kReceiveBufferSize = 1024 * 1024;

    BodyTransfer(const DownloadRequest& request, const AppHandle& app,
                 const DownloadOptions& options)
        : request_(request), app_(app), options_(options) {}

    Status run() {
        net::HttpRequest http;
        http.url = request_.url;
        http.max_redirects = kMaxRedirects;
        http.connect_timeout = options_.connect_timeout;
        // These two bound a stall, not the total time: a large archive on a slow connection may
        // take as long as it needs while bytes keep coming.
        http.low_speed_bytes = 1;
        http.low_speed_time = options_.stall_time;
        http.receive_buffer_size = kReceiveBufferSize;

        net::HttpClient client;
        Result<net::ResponseHead> done = client.get(
            http, [this](const net::ResponseHead& head) { return on_head(head); },
            [this](std::string_view chunk) { return on_chunk(chunk); });
        // Tested before `done`: a transfer stopped by a callback comes back as a client error too,
        // and that general text would hide the callback's exact reason.
        if (failure_) return *failure_;
        if (!done) {
            // Without a head the request itself failed; with one, the connection broke somewhere
            // in the body.
            if (!head_seen_) return make_error("Failed to start download: " + done.error_text());
            return make_error("Failed to download chunk: " + done.error_text());
        }
        // The client hands over every successful response's head, so the file exists here.
        if (!writer_) return make_error("Failed to create file: no response head");
        // The order matters: bytes still in the writer's buffer must reach the file before a sync
        // can cover them, and install later reads the archive back through its path, so nothing
        // may remain buffered.
        if (Status flushed = writer_->flush(); !flushed)
            return make_error("Failed to flush file: " + flushed.error_text());
        if (Status synced = writer_->sync(); !synced)
            return make_error("Failed to sync file: " + synced.error_text());
        return {};
    }

private:
    // Returns false so that a callback can record its error and stop the client in one statement.
    bool fail(std::string text) {
        failure_ = make_error(std::move(text));
        return false;
    }

    // Accepts the response before touching the disk: a 404, or a reply without a declared length,
    // ends the call with no file created. On success both writer_ and throttle_ are set, which
    // on_chunk relies on, since it uses them without a test.
    bool on_head(const net::ResponseHead& head) {
        head_seen_ = true;
        if (head.status < 200 || head.status > 299)
            return fail("Failed to download the file: " + net::status_with_reason(head.status));
        if (!head.content_length) return fail("Failed to get content length");
        Result<BufferedFileWriter> writer = BufferedFileWriter::create(request_.file_path);
        if (!writer) return fail("Failed to create file: " + writer.error_text());
        writer_.emplace(std::move(writer).value());
        // The declared length serves twice: as the room to reserve for the file and as the 100
        // percent of the progress reports.
        writer_->reserve(*head.content_length);
        throttle_.emplace(*head.content_length, options_.clock());
        return true;
    }

    // Writes first and counts afterwards, so progress covers only bytes the writer has taken. A
    // progress event that cannot be emitted ends the download just as a failed write does.
    bool on_chunk(std::string_view chunk) {
        if (Status written = writer_->write(chunk); !written)
            return fail("Failed to write chunk: " + written.error_text());
        const std::optional<double> percent = throttle_->on_chunk(chunk.size(), options_.clock());
        if (!percent) return true;
        Status emitted = app_.emit(kDownloadProgressEvent,
                                   asset_event_payload_percent(*percent, request_.asset));
        if (!emitted) return fail("Failed to emit progress event: " + emitted.error_text());
        return true;
    }

    // References, not copies: the request, the app handle and the options must outlive this
    // object, as the parameters of download_file do.
    const DownloadRequest& request_;
    const AppHandle& app_;
    const DownloadOptions& options_;
    bool head_seen_ = false;
    // Set through fail by the callbacks; once it holds an error, run returns that whatever the
    // client reports.
    std::optional<Error> failure_;
    // The archive stays open until the call ends: through the check, the extraction and the
    // deletion.
    std::optional<BufferedFileWriter> writer_;
    std::optional<ProgressThrottle> throttle_;
};

// Sends a closing 100 of its own, because the last chunk may arrive less than 250 ms after a
// report and then yields no percentage. The completion event follows it, so the page sees the full
// bar first.
Status report_download(const DownloadRequest& request, const AppHandle& app) {
    Status progress =
        app.emit(kDownloadProgressEvent, asset_event_payload_count(100, request.asset));
    if (!progress) return make_error("Failed to emit progress event: " + progress.error_text());
    print_status_line("Download complete");
    Status complete =
        app.emit(kDownloadCompleteEvent,
                 asset_event_payload_text("Download completed successfully", request.asset));
    return with_emit_prefix(complete, "download-complete");
}

// When the check or the extraction fails, the page gets the detailed message in an event while the
// caller gets only a short fixed text. If that event cannot be sent, the emit error is returned in
// place of the fixed text.
Status install(const DownloadRequest& request, const AppHandle& app) {
    print_status_line("Attempting to unzip file at path: " + request.file_path);
    if (Status valid = validate_zip(request.file_path); !valid) {
        const std::string message = "File verification failed: " + valid.error_text();
        print_status_line(message);
        Status emitted =
            app.emit(kInstallErrorEvent, asset_event_payload_owned_text(message, request.asset));
        WF_TRY(install_error_emit_message(emitted));
        return make_error("File verification failed");
    }
    Result<std::vector<AssetContent>> contents =
        extract_zip(request.file_path, request.extract_path);
    if (!contents) {
        const std::string message = "Failed to unzip file: " + contents.error_text();
        print_status_line(message);
        Status emitted =
            app.emit(kInstallErrorEvent, asset_event_payload_owned_text(message, request.asset));
        WF_TRY(install_error_emit_message(emitted));
        return make_error("Failed to unzip file");
    }
    print_status_line("Unzip complete");
    Status emitted = app.emit(
        kInstallCompleteEvent,
        install_complete_payload("File unzipped successfully to " + request.extract_path,
                                 request.asset, std::move(contents).value(), request.extract_path));
    // The archive stays when the page never heard of the install.
    WF_TRY(install_complete_emit_message(emitted));

    // Removes the name while the writer still has the file open; the disk space is freed once the
    // last descriptor closes. A failure here fails the command although the page has already been
    // told that the install is complete.
    if (::unlink(request.file_path.c_str()) != 0) {
        print_status_line("Failed to delete ZIP file: " + last_os_error_text());
        return make_error("Failed to delete ZIP file");
    }
    print_status_line("ZIP file deleted successfully.");
    return {};
}

}  // namespace

Status install_error_emit_message(const Status& emitted) {
    return with_emit_prefix(emitted, "install-error");
}

Status install_complete_emit_message(const Status& emitted) {
    return with_emit_prefix(emitted, "install-complete");
}

Status download_file(const DownloadRequest& request, const AppHandle& app,
                     const DownloadOptions& options) {
    WF_TRY(create_parent_folder(request.file_path));
    BodyTransfer transfer(request, app, options);
    WF_TRY(transfer.run());
    WF_TRY(report_download(request, app));
    return install(request, app);
}

}  // namespace wf
