/*
 * Shows the desktop's file chooser without blocking and hands the chosen paths to a callback.
 * show_file_dialog puts the dialog and the callback into one heap job, which the response handler
 * takes back, answers and frees. That job is the link between the two functions.
 */
#include "shell/gtk/file_dialog.h"

#include <memory>

#include "common/c_entry.h"
#include "common/glib/glib_ptr.h"

namespace wf {
namespace {

// Holds the reference that keeps the native dialog alive while it is open, since show_file_dialog
// returns before the user answers.
struct FileDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    std::function<void(Result<std::vector<std::string>>)> done;
};

void on_file_dialog_response(GtkNativeDialog*, gint response, gpointer data) noexcept {
    std::unique_ptr<FileDialog> job(static_cast<FileDialog*>(data));
    const GStringListPtr names(
        response == GTK_RESPONSE_ACCEPT
            ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(job->dialog.get()))
            : nullptr);
    // Should this fail, the caller's answer goes away with the job and answers for itself.
    enter_from_c("file dialog", [&] {
        std::vector<std::string> chosen;
        // Any response but accept leaves the list null, so the loop does not run and `done` gets
        // an empty vector, not an error.
        for (GSList* item = names.get(); item; item = item->next)
            chosen.emplace_back(static_cast<const char*>(item->data));
        job->done(std::move(chosen));
    });
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const FileDialogOptions& options,
                      std::function<void(Result<std::vector<std::string>>)> done) {
    const GtkFileChooserAction action =
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    auto job = std::make_unique<FileDialog>(
        FileDialog{GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
                       options.title.empty() ? nullptr : options.title.c_str(), parent, action,
                       options.directory ? "_Select" : "_Open", "_Cancel")),
                   std::move(done)});
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(job->dialog.get());
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    if (options.default_path)
        gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
    // Fetched while `job` still owns the dialog: after release() below, job is null and could not
    // be used to show it. The handler is connected before showing, so no response is missed.
    GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(job->dialog.get());
    gtk_native_dialog_set_modal(dialog, TRUE);
    // The response handler owns the job from here on.
    g_signal_connect(dialog, "response", G_CALLBACK(&on_file_dialog_response), job.release());
    gtk_native_dialog_show(dialog);
}

}  // namespace wf
