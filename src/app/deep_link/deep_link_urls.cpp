/*
 * Recognises URLs by their scheme and applies that one test both to pick the opened URL out of a
 * command line and to decide which arguments lose their query and fragment when printed.
 */
#include "app/deep_link/deep_link_urls.h"

#include <algorithm>
#include <cctype>

namespace wf {
namespace {

// The scheme of a URL ("alpha *( alpha / digit / + / - / . )" before the first colon), or
// nothing when the text is not a URL.
std::optional<std::string> url_scheme(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view scheme = text.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    // The whole text is checked, not just the scheme, so "note: hello" is no URL because of its
    // space.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') return std::nullopt;
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::string without_query_and_fragment(std::string_view url) {
    // With neither character present the search gives npos, and substr then keeps the whole text.
    return std::string(url.substr(0, url.find_first_of("?#")));
}

std::optional<std::string> opened_url_from_command_line(const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& schemes) {
    if (arguments.size() != 2) return std::nullopt;
    const std::string& candidate = arguments[1];
    const std::optional<std::string> scheme = url_scheme(candidate);
    // The scheme is already in lower case and the comparison is exact, so an entry of `schemes`
    // with a capital letter never matches.
    if (!scheme || std::find(schemes.begin(), schemes.end(), *scheme) == schemes.end())
        return std::nullopt;
    return *scheme + candidate.substr(scheme->size());
}

std::string printable_argument_list(const std::vector<std::string>& arguments) {
    std::string out = "[";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) out += ", ";
        const std::string shown =
            url_scheme(arguments[i]) ? without_query_and_fragment(arguments[i]) : arguments[i];
        out += '"';
        for (char c : shown) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "]";
}

}  // namespace wf
