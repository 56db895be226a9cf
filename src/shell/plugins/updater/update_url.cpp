/*
 * Splits addresses with libcurl's URL parser and derives from the parts the origin, the file name
 * and the decision whether a request may go out. The https check and the header decision both
 * build on origin_of, so they judge an address by the same normalized form.
 */
#include "shell/plugins/updater/update_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace wf::updater {
namespace {

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// libcurl allocates the text it returns. The smart pointer frees it once the copy is made.
Result<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || !raw)
        return make_error("incomplete URL");
    CurlText text(raw);
    return std::string(text.get());
}

using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

// Only absolute URLs with a known scheme; no guessing of a missing one.
Result<CurlUrl> parsed_url(const std::string& text) {
    CurlUrl url(curl_url());
    if (!url) return make_error("out of memory");
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return make_error("not a valid URL: " + text);
    return url;
}

}  // namespace

Result<std::string> origin_of(std::string_view text) {
    // libcurl needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    CurlUrl url = WF_TRY(parsed_url(owned));
    Result<std::string> scheme = url_part(url.get(), CURLUPART_SCHEME);
    Result<std::string> host = url_part(url.get(), CURLUPART_HOST);
    Result<std::string> port = url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return make_error("not a valid URL: " + owned);
    return lower(*scheme) + "://" + lower(*host) + ":" + *port;
}

Result<std::string> file_name_of(std::string_view text) {
    const std::string owned(text);
    CurlUrl url = WF_TRY(parsed_url(owned));
    const std::string path = WF_TRY(url_part(url.get(), CURLUPART_PATH));
    // "/stable/a.tar.gz" gives "a.tar.gz", while a path ending in '/' gives an empty segment and
    // fails.
    const std::string segment = path.substr(path.find_last_of('/') + 1);
    if (segment.empty()) return make_error("the URL names no file: " + owned);
    // Decoded after splitting, so that an encoded "/" stays inside the name.
    int length = 0;
    // The decoded length is taken from libcurl because the text may contain a zero byte from
    // "%00", where a terminated string would end early.
    CurlText decoded(
        curl_easy_unescape(nullptr, segment.c_str(), static_cast<int>(segment.size()), &length));
    if (!decoded) return make_error("out of memory");
    return std::string(decoded.get(), static_cast<size_t>(length));
}

bool is_https_url(std::string_view url) {
    Result<std::string> origin = origin_of(url);
    return origin && origin->starts_with("https://");
}

Result<RequestTarget> request_target(std::string_view url, std::string_view endpoint_origin) {
    std::string origin = WF_TRY(origin_of(url));
    if (!origin.starts_with("https://"))
        return make_error("update requests go over https only; refused: " + std::string(url));
    return RequestTarget{std::string(url), origin == endpoint_origin};
}

}  // namespace wf::updater
