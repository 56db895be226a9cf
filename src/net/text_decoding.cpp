/*
 * Turns the raw bytes of an HTTP body into UTF-8 text. decode_text picks an encoding from a
 * leading byte-order mark or, failing that, from the label that charset_of cuts out of the
 * Content-Type and iconv_name_for maps to a name for iconv. UTF-8, a missing label and a label
 * iconv cannot open go through to_valid_utf8; other encodings go through convert. No error is
 * returned: undecodable input becomes replacement characters. No state is kept between calls, as
 * each conversion opens its own iconv handle.
 */
#include "net/text_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "common/utf8.h"

namespace wf::net {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Labels whose web meaning differs from iconv's name for them: browsers read Latin-1 and ASCII
// as windows-1252, and a bare "utf-16" as little-endian.
std::string iconv_name_for(std::string_view label) {
    struct Alias {
        std::string_view label;
        std::string_view name;
    };
    static constexpr std::array kAliases = std::to_array<Alias>({
        {"utf8", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"},
        {"us-ascii", "WINDOWS-1252"},
        {"ascii", "WINDOWS-1252"},
        {"iso-8859-1", "WINDOWS-1252"},
        {"iso8859-1", "WINDOWS-1252"},
        {"iso_8859-1", "WINDOWS-1252"},
        {"latin1", "WINDOWS-1252"},
        {"l1", "WINDOWS-1252"},
        {"utf-16", "UTF-16LE"},
    });
    const std::string lower = lowercase(label);
    for (const Alias& alias : kAliases)
        if (lower == alias.label) return std::string(alias.name);
    // An unlisted label passes through in lower case, and an empty one stays empty, which
    // decode_text reads as UTF-8.
    return lower;
}

class IconvHandle {
public:
    IconvHandle(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
    ~IconvHandle() {
        if (is_open()) iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open reports failure as (iconv_t)-1, not as null, so a null test would miss it.
    bool is_open() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// Both spellings occur: "UTF-8" comes from the alias table or a byte-order mark, "utf-8" from a
// lowercased label.
bool is_utf8_name(const std::string& name) {
    return name == "utf-8" || name == "UTF-8";
}

// Converts with iconv, replacing each undecodable unit (`unit_size` bytes) with U+FFFD.
std::string convert(const IconvHandle& converter, std::string_view bytes, size_t unit_size) {
    std::string output;
    std::array<char, 4096> buffer;
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
    size_t in_left = bytes.size();
    bool flushing = false;  // all input taken; writing out the final shift state
    for (;;) {
        char* out = buffer.data();
        size_t out_left = buffer.size();
        const size_t result = flushing ? iconv(converter.get(), nullptr, nullptr, &out, &out_left)
                                       : iconv(converter.get(), &in, &in_left, &out, &out_left);
        // Saved at once, because the append below may allocate and change errno.
        const int error = errno;
        output.append(buffer.data(), buffer.size() - out_left);
        if (result != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        // The output buffer was full. iconv has advanced `in` past what it converted, so the next
        // round continues there with an empty buffer.
        if (error == E2BIG) continue;
        if (flushing) break;
        output.append(kReplacementCharacter);
        if (error != EILSEQ) break;  // EINVAL: the input ends inside a sequence
        // iconv stops at the start of the bad sequence, so the loop must step over it or it would
        // spin. A lone surrogate in UTF-16 skips 2 bytes and keeps the following units aligned;
        // the minimum stops in_left from wrapping when a single byte is left.
        const size_t skip = std::min(unit_size, in_left);
        in += skip;
        in_left -= skip;
    }
    return output;
}

}  // namespace

std::string charset_of(std::string_view content_type) {
    size_t start = content_type.find(';');
    while (start != std::string_view::npos) {
        const size_t end = content_type.find(';', start + 1);
        // For `text/html; charset="UTF-8"` the parameter is `charset="UTF-8"`, and the result is
        // UTF-8 without its quotes. The first charset parameter wins.
        const std::string_view parameter = trim(content_type.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
        const size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            lowercase(trim(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trim(parameter.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        start = end;
    }
    return {};
}

std::string decode_text(std::string_view body, std::string_view content_type) {
    std::string encoding;
    if (body.starts_with("\xEF\xBB\xBF")) {
        encoding = "UTF-8";
        body.remove_prefix(3);
    } else if (body.starts_with("\xFF\xFE")) {
        encoding = "UTF-16LE";
        body.remove_prefix(2);
    } else if (body.starts_with("\xFE\xFF")) {
        encoding = "UTF-16BE";
        body.remove_prefix(2);
    } else {
        encoding = iconv_name_for(charset_of(content_type));
    }
    if (encoding.empty() || is_utf8_name(encoding)) return to_valid_utf8(body);
    const IconvHandle converter(encoding);
    if (!converter.is_open()) return to_valid_utf8(body);  // a label no one knows
    // Names from the alias table or a mark are upper case, while a label such as "utf-16be"
    // arrives lowercased, so both prefixes are tested.
    const size_t unit_size =
        encoding.starts_with("UTF-16") || encoding.starts_with("utf-16") ? 2 : 1;
    return convert(converter, body, unit_size);
}

}  // namespace wf::net
