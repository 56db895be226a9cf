#pragma once
// The events the native side sends the page, by name. The page's event table lists the same names
// in this order, and a test of the page holds the two lists equal. Senders name an event through
// PageEvent, so a name missing from this list does not compile.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace wf {

inline constexpr std::string_view kPageEventNames[] = {
    // One download and install.
    "download-progress",
    "download-complete",
    "install-error",
    "install-complete",
    // The library scan and the catalogue snapshot.
    "manifests-loaded",
    "snapshot_ready",
    // The maker's notices, and the address the program was opened with.
    "application-update",
    "deep-link://new-url",
    // The connector plug-in's link.
    "host-connected",
    "host-disconnected",
    "host-connected-timeout",
    "message-received",
    "connection-closed",
    // The menu bar.
    "open-preferences",
    "user-sign-out",
    "open-external-url",
    "check-for-updates",
    "open-about-modal",
};

// One of kPageEventNames, checked while compiling: the constructor runs only at compile time, and
// reaching its throw there is a compile error naming this class.
class PageEvent {
public:
    template <std::size_t N>
    consteval PageEvent(const char (&name)[N]) : PageEvent(std::string_view(name, N - 1)) {}

    consteval explicit PageEvent(std::string_view name) : name_(name) {
        if (std::ranges::find(kPageEventNames, name) == std::end(kPageEventNames))
            throw "not one of kPageEventNames";
    }

    constexpr std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

}  // namespace wf
