#include "shell/gtk/app_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

#include "common/glib/glib_ptr.h"

namespace wf {
namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* uri) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such file: %s", uri);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve_request(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto* files = static_cast<const EmbeddedFiles*>(user_data);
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
    // The decoded bytes are handed over, not copied: the stream frees them when it is done.
    auto* owned = new std::vector<uint8_t>(std::move(served->bytes));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), size, [](gpointer data) { delete static_cast<std::vector<uint8_t>*>(data); },
        owned);
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    // The page's own fetches (route payloads) read the type from the headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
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
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &serve_request,
                                           const_cast<EmbeddedFiles*>(&files), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // Not registered as "local": WebKit then treats the page's fetches of its own files (the
    // route payloads) as cross-origin and refuses them.
}

}  // namespace wf
