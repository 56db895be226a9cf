/*
 * Translates a menu accelerator by cutting it at each plus sign: the last part must be a key, the
 * ones before it modifiers. The GTK text keeps the written order, and one unknown part makes the
 * whole result none.
 */
#include "shell/accelerator.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace wf {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because std::tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::string> modifier(const std::string& name) {
    if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control")
        return "<Primary>";
    if (name == "shift") return "<Shift>";
    if (name == "alt" || name == "option") return "<Alt>";
    if (name == "super" || name == "cmd" || name == "command" || name == "meta") return "<Super>";
    return std::nullopt;
}

std::optional<std::string> key(std::string_view name) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // Letters come out in lower case, so a capital in the menu data does not imply Shift.
        if (std::isalnum(c)) return std::string(1, static_cast<char>(std::tolower(c)));
        return std::nullopt;
    }
    const std::string lowered = lower(name);
    // A lone "f" was already returned as a letter above, so at least one digit follows here.
    if (lowered.size() >= 2 && lowered[0] == 'f' &&
        std::all_of(lowered.begin() + 1, lowered.end(),
                    [](unsigned char c) { return std::isdigit(c); }))
        return "F" + lowered.substr(1);
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"delete", "Delete"}, {"backspace", "BackSpace"}, {"enter", "Return"},
        {"return", "Return"}, {"escape", "Escape"},       {"esc", "Escape"},
        {"tab", "Tab"},       {"space", "space"},         {"plus", "plus"},
        {"up", "Up"},         {"down", "Down"},           {"left", "Left"},
        {"right", "Right"},   {"home", "Home"},           {"end", "End"},
    };
    for (const auto& [written, gtk] : kNamed)
        if (lowered == written) return std::string(gtk);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view accelerator) {
    std::vector<std::string_view> parts;
    // The bound is inclusive so that a trailing plus yields an empty last part: "Ctrl+" gives
    // "Ctrl" and "", which is refused below. The plus key must therefore be written as "plus".
    for (size_t start = 0; start <= accelerator.size();) {
        size_t end = accelerator.find('+', start);
        if (end == std::string_view::npos) end = accelerator.size();
        parts.push_back(accelerator.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.back().empty()) return std::nullopt;
    std::string result;
    // Stops before the last part, which is the key: "CmdOrCtrl+Shift+Q" adds "<Primary>" and
    // "<Shift>" here, then "q" below.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<std::string> mod = modifier(lower(parts[i]));
        if (!mod) return std::nullopt;
        result += *mod;
    }
    std::optional<std::string> last = key(parts.back());
    if (!last) return std::nullopt;
    return result + *last;
}

}  // namespace wf
