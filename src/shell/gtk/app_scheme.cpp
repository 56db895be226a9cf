#include "shell/gtk/app_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

#include "common/c_entry.h"
#include "common/glib/glib_ptr.h"
#include "shell/gtk/test_hooks.h"

namespace wf {
namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* uri) {
    const GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such file: %s", uri));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_request(WebKitURISchemeRequest* request, const EmbeddedFiles* files) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const std::string_view text = uri ? uri : "";
    const std::string prefix = std::string(kAppOrigin);
    // Only the host "localhost" is the app's origin; wrenfold://elsewhere/ serves nothing.
    if (text.substr(0, prefix.size()) != prefix ||
        (text.size() > prefix.size() && text.find_first_of("/?#", prefix.size()) != prefix.size()))
        return finish_not_found(request, uri);

    std::optional<ServedFile> served = resolve_request(*files, text.substr(prefix.size()));
    if (!served) return finish_not_found(request, uri);

    const gsize size = served->bytes.size();
    // The decoded bytes are handed over, not copied: the stream lets go of them once WebKit has
    // read them all (a large room then waits for the next request).
    auto* owned = new ServedFile(std::move(*served));
    const auto bytes = GBytesPtr::adopt(g_bytes_new_with_free_func(
        owned->bytes.data(), size,
        [](gpointer data) noexcept {
            auto* file = static_cast<ServedFile*>(data);
            startup_mark("delivered", file->path);
            delete file;
        },
        owned));
    // The stream holds the bytes, and so `owned`, once `bytes` lets go at the end of this call.
    auto stream =
        GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_content_type(response.get(), owned->content_type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    // The page's own fetches (route payloads) read the type from the headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", owned->content_type.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    startup_mark("served", owned->path);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Each request is finished once: with the file, or with an error when serving it failed before.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer files) noexcept {
    enter_from_c(
        "app file request",
        [&] { serve_request(request, static_cast<const EmbeddedFiles*>(files)); },
        [request](const std::string& error) {
            const GErrorPtr failure(
                g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, error.c_str()));
            webkit_uri_scheme_request_finish_error(request, failure.get());
        });
}

}  // namespace

bool is_app_uri(std::string_view uri) {
    const std::string prefix = std::string(kAppOrigin) + "/";
    return uri.substr(0, prefix.size()) == prefix || uri == kAppOrigin;
}

std::string app_uri(std::string_view path) {
    return std::string(kAppOrigin) + "/" + std::string(path);
}

void register_app_scheme(WebKitWebContext* context, const EmbeddedFiles& files) {
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request,
                                           const_cast<EmbeddedFiles*>(&files), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // Not registered as "local": WebKit then treats the page's fetches of its own files (the
    // route payloads) as cross-origin and refuses them.
}

}  // namespace wf
