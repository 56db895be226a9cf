#include "library/files/windows/windows_process_launcher.h"

#include <windows.h>

#include "library/files/windows_command_line.h"

namespace wf {
namespace {

std::wstring to_wide(const std::string& text) {
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string to_utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
    return text;
}

std::string system_error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length ? std::wstring(buffer, length) : L"Unknown error";
    if (buffer) LocalFree(buffer);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return to_utf8(message) + " (os error " + std::to_string(code) + ")";
}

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
    std::wstring command_line = to_wide(windows_command_line(program, arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
        return make_error(system_error_text(GetLastError()));
    // Nothing waits for the process: close both handles now.
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    return {};
}

std::string explorer_program_path() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    std::wstring path =
        (length > 0 && length < MAX_PATH) ? std::wstring(folder, length) : L"C:\\Windows";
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
