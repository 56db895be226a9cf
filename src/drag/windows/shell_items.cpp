/*
 * Takes file paths to a shell data object in three steps, each fed by the one before: an item ID
 * list for each path, one item array over the lists, and the array's IDataObject.
 */
#include "drag/windows/shell_items.h"

#include <limits>

#include "drag/windows/guids.h"
#include "drag/windows/windows_error.h"

namespace wf::drag::win {

// ILCreateFromPathW reports failure only by returning null, so the handle returned here can be
// empty.
ItemIdList ShellItems::create_item_id(const std::u16string& path) {
    const std::wstring wide = to_wide(path);
    return ItemIdList(ILCreateFromPathW(wide.c_str()));
}

DragOutcome<ShellItems::ItemArray> ShellItems::create_item_array(std::vector<ItemId>& ids) {
    // The shell takes the count as a UINT; without this check the cast below would cut a larger
    // size short.
    if (ids.size() > std::numeric_limits<UINT>::max())
        return windows_error(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW));
    // These pointers are borrowed: `ids` still owns the lists and has to outlive the call that
    // reads them.
    std::vector<PCIDLIST_ABSOLUTE> lists;
    lists.reserve(ids.size());
    for (const ItemId& id : ids) lists.push_back(id.get());
    ItemArray array;
    const HRESULT result = SHCreateShellItemArrayFromIDLists(static_cast<UINT>(lists.size()),
                                                             lists.data(), array.put());
    if (FAILED(result)) return windows_error(result);
    if (!array) return windows_error(E_POINTER);
    return array;
}

DragOutcome<ShellItems::DataObject> ShellItems::bind_to_data_object(ItemArray& array) {
    DataObject data_object;
    const HRESULT result =
        array->BindToHandler(nullptr, kBhidDataObject, kIidIDataObject, data_object.put_void());
    if (FAILED(result)) return windows_error(result);
    if (!data_object) return windows_error(E_POINTER);
    return data_object;
}

}  // namespace wf::drag::win
