/*
 * Reads and writes text on the desktop clipboard through GTK. A read is asynchronous: the caller's
 * callback travels in a heap object through GTK's user data and is freed after it has run.
 */
#include "shell/gtk/clipboard_text.h"

#include <gtk/gtk.h>

#include <memory>

#include "common/c_entry.h"

namespace wf {
namespace {

struct ClipboardRead {
    std::function<void(Result<std::optional<std::string>>)> done;
};

void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) noexcept {
    // Taking ownership first frees the request even when `done` throws. A null `text` becomes
    // nullopt, while an empty string still counts as text.
    std::unique_ptr<ClipboardRead> read(static_cast<ClipboardRead*>(data));
    enter_from_c("clipboard read",
                 [&] { read->done(text ? std::optional<std::string>(text) : std::nullopt); });
}

}  // namespace

void request_clipboard_text(std::function<void(Result<std::optional<std::string>>)> done) {
    auto read = std::make_unique<ClipboardRead>(ClipboardRead{std::move(done)});
    // The callback owns the request from here on.
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &on_clipboard_text,
                               read.release());
}

void set_clipboard_text(const std::string& text) {
    // The length is passed along, so GTK need not search for the terminator.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                           static_cast<gint>(text.size()));
}

}  // namespace wf
