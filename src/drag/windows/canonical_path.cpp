/*
 * Opens the path, asks the system for the final name behind the handle, and passes that to
 * canonical_form. The file or folder must therefore exist, and the handle has to stay open until
 * the name has been read.
 */
#include "drag/windows/canonical_path.h"

#include <windows.h>

#include "drag/utf16.h"
#include "drag/verbatim_path.h"
#include "drag/windows/windows_error.h"

namespace wf::drag::win {
namespace {

// Closes the handle on each way out. CreateFileW reports failure as INVALID_HANDLE_VALUE, not
// null, so that is the value tested; copying is deleted because two holders would close one handle
// twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (is_open()) CloseHandle(handle_);
    }
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

DragOutcome<std::u16string> canonicalize_path(const std::string& path) {
    const std::wstring wide = to_wide(utf8_to_utf16(path));
    // No access rights asked for: only the name is wanted. Backup semantics open folders too.
    FileHandle file(CreateFileW(wide.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) return io_error(GetLastError());

    std::wstring final_path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                                       static_cast<DWORD>(final_path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return io_error(GetLastError());
        // Too small a buffer gives the size needed, with the terminating NUL.
        if (length < final_path.size()) {
            final_path.resize(length);
            break;
        }
        // A name of 300 units first reports 301; the second call then returns 300 and the text is
        // trimmed to that.
        final_path.resize(length);
    }
    return canonical_form(from_wide(final_path));
}

}  // namespace wf::drag::win
