#pragma once
// The Windows shell's side of get_file_data_object (drag/file_data_object.h): item ID lists,
// the shell item array and its data object.

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/unique_handle.h"
#include "drag/drag_error.h"
#include "drag/windows/com_ptr.h"

namespace wf::drag::win {

struct FreeItemIdList {
    void operator()(PIDLIST_ABSOLUTE list) const { ILFree(list); }
};

// One item ID list, freed with ILFree.
using ItemIdList = UniqueHandle<PIDLIST_ABSOLUTE, FreeItemIdList>;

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
