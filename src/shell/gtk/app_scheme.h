#pragma once
// The app's own origin, wrenfold://localhost/: the embedded front-end files served from the
// executable through a custom URI scheme that WebKit treats as secure and CORS-enabled (so the
// page is a secure context and may call the configured service hosts).

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "shell/embedded/embedded_files.h"

namespace wf {

inline constexpr std::string_view kAppScheme = "wrenfold";
inline constexpr std::string_view kAppOrigin = "wrenfold://localhost";

// Whether `uri` is a page of the app's own origin.
bool is_app_uri(std::string_view uri);

// "index.html" -> "wrenfold://localhost/index.html"
std::string app_uri(std::string_view path);

// Registers the scheme on `context`; `files` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const EmbeddedFiles& files);

}  // namespace wf
