#pragma once
// get_file_data_object: the shell data object for a list of paths, written against a seam of
// shell operations so that its printed lines and its skips are the same on every back end and
// can be tested with a fake shell.
//
// A Shell provides:
//   ItemId, ItemArray, DataObject   owning handles (movable, explicit operator bool)
//   ItemId create_item_id(const std::u16string& path)                  // empty when refused
//   DragOutcome<ItemArray> create_item_array(std::vector<ItemId>& ids) // count may be 0
//   DragOutcome<DataObject> bind_to_data_object(ItemArray& array)
// A call that succeeds without an object is reported by the Shell as an error.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drag/drag_error.h"
#include "drag/printed_path.h"
#include "drag/utf16.h"
#include "drag/verbatim_path.h"

namespace wf::drag {

// One path's item ID list, or nothing (with its two lines printed).
template <typename Shell>
typename Shell::ItemId get_shell_item_id(Shell& shell, const std::string& path, std::ostream& err) {
    typename Shell::ItemId id = shell.create_item_id(utf8_to_utf16(shell_item_path(path)));
    if (!id) {
        err << "get_file_item_id: Failed to create item ID for path: " << quoted_path(path) << "\n";
        err << "get_shell_item_id: Failed to get item ID for path: " << quoted_path(path) << "\n";
    }
    return id;
}

template <typename Shell>
std::optional<typename Shell::DataObject> get_file_data_object(
    Shell& shell, const std::vector<std::string>& paths, std::ostream& err) {
    std::vector<typename Shell::ItemId> ids;
    for (const std::string& path : paths) {
        typename Shell::ItemId id = get_shell_item_id(shell, path, err);
        if (id) ids.push_back(std::move(id));
    }
    // Asked for even when no path gave an ID: the shell decides what an empty array gives.
    DragOutcome<typename Shell::ItemArray> array = shell.create_item_array(ids);
    ids.clear();
    if (!array) {
        err << "get_shell_item_array: Failed to create shell item array from ID lists: "
            << array.error().printed() << "\n";
        err << "Failed to get shell item array for paths: " << quoted_path_list(paths) << "\n";
        return std::nullopt;
    }
    DragOutcome<typename Shell::DataObject> data_object = shell.bind_to_data_object(array.value());
    if (!data_object) {
        err << "Failed to bind shell item array to handler: " << data_object.error().printed()
            << "\n";
        return std::nullopt;
    }
    return std::move(data_object).value();
}

}  // namespace wf::drag
