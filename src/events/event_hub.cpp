/*
 * Checks event names and passes each emitted event to the page sink first, then to the native
 * listeners registered under exactly that name. One mutex guards the sink, the listener list and
 * the id counter. It is held only to change or copy them, not while a sink or listener runs, so
 * either may call back into the hub.
 */
#include "events/event_hub.h"

#include <locale.h>
#include <clocale>
#include <cwctype>

namespace wf {
namespace {

// Decodes one UTF-8 sequence; returns false for an ill-formed one.
bool decode_utf8(std::string_view text, size_t& pos, char32_t& out) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    // The lead byte gives the length; a continuation byte (0x80 to 0xBF) can't lead and gives 0.
    // For C3 A9 the length is 2, the mask 0x1F leaves 3, and the loop makes 3 * 64 + 41 = 233,
    // which is U+00E9.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + length > text.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // `pos` and `out` change only on success, so a failed call leaves the caller's values as they
    // were.
    pos += length;
    out = value;
    return true;
}

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Letters and digits of every script: glibc's C.UTF-8 locale carries the Unicode classes.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode == static_cast<locale_t>(0)) return false;
    return iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    // decode_utf8 moves `pos` on by one whole character. An empty name passes, as the loop has
    // nothing to refuse.
    for (size_t pos = 0; pos < name.size();) {
        char32_t c;
        if (!decode_utf8(name, pos, c)) return false;
        if (c == '-' || c == '/' || c == ':' || c == '_') continue;
        if (!is_alphanumeric(c)) return false;
    }
    return true;
}

void EventHub::set_page_sink(std::shared_ptr<PageEventSink> sink) {
    std::scoped_lock lock(mutex_);
    page_sink_ = std::move(sink);
}

Status EventHub::emit(std::string_view event, const Json& payload) {
    if (!is_valid_event_name(event)) return make_error(std::string(kInvalidEventNameText));
    std::shared_ptr<PageEventSink> sink;
    {
        // The copied pointer keeps the sink alive through deliver even if set_page_sink replaces
        // it meanwhile.
        std::scoped_lock lock(mutex_);
        sink = page_sink_;
    }
    if (sink) {
        // A sink failure returns here, before any native listener has run.
        WF_TRY(sink->deliver(event, payload));
    }
    // The loop runs over a copy, so a listener may add or remove listeners. One removed during an
    // emit can still get that event.
    for (const auto& listener : listeners_for(event)) (*listener)(payload);
    return {};
}

ListenerId EventHub::listen(std::string event, NativeListener listener) {
    std::scoped_lock lock(mutex_);
    const ListenerId id = next_id_++;
    listeners_.push_back(
        Listener{id, std::move(event), std::make_shared<NativeListener>(std::move(listener))});
    return id;
}

void EventHub::unlisten(ListenerId id) {
    std::scoped_lock lock(mutex_);
    // An id that is not in the list removes nothing.
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

std::vector<std::shared_ptr<NativeListener>> EventHub::listeners_for(std::string_view event) const {
    std::scoped_lock lock(mutex_);
    std::vector<std::shared_ptr<NativeListener>> matching;
    // Matches keep the order in which they were registered, and so are called in that order.
    for (const Listener& listener : listeners_)
        if (listener.event == event) matching.push_back(listener.callback);
    return matching;
}

}  // namespace wf
