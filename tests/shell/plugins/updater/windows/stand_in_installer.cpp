// Stands in for the maker's setup program: writes the command line it was started with (UTF-16,
// as the system gives it) to "<its own path>.started" and ends.
#include <windows.h>

#include <cwchar>
#include <string>

int main() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return 2;
    const std::wstring record = std::wstring(self, length) + L".started";
    HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const wchar_t* command_line = GetCommandLineW();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, command_line,
                              static_cast<DWORD>(std::wcslen(command_line) * sizeof(wchar_t)),
                              &written, nullptr);
    CloseHandle(file);
    return ok ? 0 : 4;
}
