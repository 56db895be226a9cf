/*
 * Opens a folder on Windows by starting Explorer with the folder as its one argument. The revealer
 * works out the program's full path, and its launcher builds the command line, creates the process
 * and lets go of it, so only a failed start is reported.
 */
#include "library/files/windows/windows_process_launcher.h"

#include <windows.h>

#include "common/windows_text.h"
#include "library/files/windows_command_line.h"

namespace wf {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

private:
    HANDLE handle_;
};

}  // namespace

Status WindowsProcessLauncher::start_detached(const std::string& program,
                                              const std::vector<std::string>& arguments) {
    const std::wstring application = to_wide(program);
    // Not const, because CreateProcessW may write into the command line buffer it is given.
    std::wstring command_line = to_wide(windows_command_line(program, arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
        return make_error(windows_error_text(GetLastError()));
    // Nothing waits for the process: close both handles now.
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    return {};
}

std::string explorer_program_path() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // The call gives 0 on failure and the needed size when the buffer is too small; both cases use
    // the fixed folder.
    std::wstring path =
        (length > 0 && length < MAX_PATH) ? std::wstring(folder, length) : L"C:\\Windows";
    // Only a drive root already ends in a backslash: `C:\` stays as it is, while `C:\Windows` gets
    // one.
    if (path.back() != L'\\') path += L'\\';
    return to_utf8(path + L"explorer.exe");
}

Status ExplorerFolderRevealer::reveal(const std::string& folder) {
    return launcher_->start_detached(explorer_program_path(), {folder});
}

std::unique_ptr<FolderRevealer> make_platform_folder_revealer() {
    return std::make_unique<ExplorerFolderRevealer>(std::make_unique<WindowsProcessLauncher>());
}

}  // namespace wf
