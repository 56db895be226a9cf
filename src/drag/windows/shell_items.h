#pragma once
// The Windows shell's side of get_file_data_object (drag/file_data_object.h): item ID lists,
// the shell item array and its data object.

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <utility>
#include <vector>

#include "drag/drag_error.h"
#include "drag/windows/com_ptr.h"

namespace wf::drag::win {

// One item ID list, freed with ILFree.
class ItemIdList {
public:
    ItemIdList() = default;
    explicit ItemIdList(PIDLIST_ABSOLUTE list) : list_(list) {}
    ItemIdList(const ItemIdList&) = delete;
    ItemIdList& operator=(const ItemIdList&) = delete;
    ItemIdList(ItemIdList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    ItemIdList& operator=(ItemIdList&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::exchange(other.list_, nullptr);
        }
        return *this;
    }
    ~ItemIdList() { reset(); }
    PIDLIST_ABSOLUTE get() const { return list_; }
    explicit operator bool() const { return list_ != nullptr; }

private:
    void reset() {
        if (list_) ILFree(std::exchange(list_, nullptr));
    }
    PIDLIST_ABSOLUTE list_ = nullptr;
};

class ShellItems {
public:
    using ItemId = ItemIdList;
    using ItemArray = ComPtr<IShellItemArray>;
    using DataObject = ComPtr<IDataObject>;

    ItemId create_item_id(const std::u16string& path);
    DragOutcome<ItemArray> create_item_array(std::vector<ItemId>& ids);
    DragOutcome<DataObject> bind_to_data_object(ItemArray& array);
};

}  // namespace wf::drag::win
