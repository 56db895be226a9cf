/*
 * Decides from the text alone, without asking the file system, whether a verbatim path keeps its
 * meaning in plain form. canonical_form drops the prefix only after is_plain_drive_path_valid has
 * accepted the length, the drive root and each name between backslashes. In doubt the verbatim
 * form is kept. shell_item_path stands apart and handles the network form, in UTF-8.
 */
#include "drag/verbatim_path.h"

#include <array>

namespace wf::drag {
namespace {

// Longer verbatim forms do not fit the plain form's MAX_PATH.
constexpr size_t kMaxPlainPathUnits = 260;
constexpr size_t kMaxNameUnits = 255;

char16_t ascii_upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

bool equals_ignoring_ascii_case(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

// Expects the extension and trailing blanks to be cut off already. COM1 matches, while COM10 has
// five units and does not.
bool is_device_name(std::u16string_view stem) {
    static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN",    u"AUX",
                                                                  u"NUL", u"CONIN$", u"CONOUT$"};
    for (std::u16string_view name : kPlain)
        if (equals_ignoring_ascii_case(stem, name)) return true;
    // COM0-9 and LPT0-9, and the superscript digits Windows also maps to ports.
    if (stem.size() != 4) return false;
    const std::u16string_view prefix = stem.substr(0, 3);
    if (!equals_ignoring_ascii_case(prefix, u"COM") && !equals_ignoring_ascii_case(prefix, u"LPT"))
        return false;
    const char16_t digit = stem[3];
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
           digit == u'\u00B3';
}

bool is_forbidden_character(char16_t c) {
    if (c < 32) return true;
    switch (c) {
        case u'<':
        case u'>':
        case u':':
        case u'"':
        case u'/':
        case u'\\':
        case u'|':
        case u'?':
        case u'*':
            return true;
        default:
            return false;
    }
}

bool is_ascii_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

bool is_name_refused_by_plain_paths(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxNameUnits) return true;
    // Windows strips trailing blanks and dots from plain names, so "oak." would reach "oak"
    // instead. This also refuses "." and "..", which a plain path would resolve as folders.
    if (name.back() == u' ' || name.back() == u'.') return true;
    for (char16_t c : name)
        if (is_forbidden_character(c)) return true;
    // The device test looks at the stem before the first dot, blanks before the dot ignored
    // ("con .txt" opens the console too).
    std::u16string_view stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    return is_device_name(stem);
}

bool is_plain_drive_path_valid(std::u16string_view verbatim_path) {
    // The size includes the four units of the prefix, so the plain path has at most 256.
    if (verbatim_path.size() > kMaxPlainPathUnits) return false;
    // Network paths pass this test too, but fail the drive test below: in "UNC\server" the second
    // unit is N, not a colon.
    if (!verbatim_path.starts_with(kVerbatimPrefix)) return false;
    const std::u16string_view plain = verbatim_path.substr(kVerbatimPrefix.size());
    // "C:\" at least: "C:" alone would mean the drive's current folder.
    if (plain.size() < 3 || !is_ascii_letter(plain[0]) || plain[1] != u':' || plain[2] != u'\\')
        return false;
    std::u16string_view rest = plain.substr(3);
    // The bare root must be accepted here, since the loop would refuse its empty name.
    if (rest.empty()) return true;
    while (true) {
        // Without a further separator, substr takes all that is left as the last name. "C:\Lib\"
        // leaves an empty last name after "Lib" and is refused, so it stays verbatim.
        const size_t separator = rest.find(u'\\');
        const std::u16string_view name = rest.substr(0, separator);
        if (is_name_refused_by_plain_paths(name)) return false;
        if (separator == std::u16string_view::npos) return true;
        rest.remove_prefix(separator + 1);
    }
}

// "\\?\C:\Lib\oak.png" becomes "C:\Lib\oak.png", but "\\?\C:\Lib\con.txt" is returned as it is,
// because its plain form would name a device.
std::u16string canonical_form(std::u16string_view final_path) {
    if (is_plain_drive_path_valid(final_path))
        return std::u16string(final_path.substr(kVerbatimPrefix.size()));
    return std::u16string(final_path);
}

std::string shell_item_path(std::string path_text) {
    constexpr std::string_view kUnc = "\\\\?\\UNC\\";
    // The match is case-sensitive. Eight characters give way to two backslashes, and the server
    // name follows directly.
    if (path_text.size() >= kUnc.size() && path_text.starts_with(kUnc))
        path_text.replace(0, kUnc.size(), "\\\\");
    return path_text;
}

}  // namespace wf::drag
