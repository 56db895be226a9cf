// Making paths canonical against real files: the plain form for ordinary drive paths, the system's
// error for missing ones, links resolved, verbatim forms kept where the plain form cannot carry
// the path.
#include <gtest/gtest.h>

#include "drag/utf16.h"
#include "drag/windows/canonical_path.h"
#include "wine_test_support.h"

namespace wf::drag::win {
namespace {

using testing::TempFolder;
using testing::to_utf8;

std::string canonical_text(const std::wstring& path) {
    auto canonical = canonicalize_path(to_utf8(path));
    if (!canonical) return "error: " + canonical.error().text();
    return utf16_to_utf8_lossy(canonical.value());
}

std::wstring final_folder(const TempFolder& folder) {
    auto canonical = canonicalize_path(to_utf8(folder.path()));
    return canonical ? std::wstring(canonical.value().begin(), canonical.value().end()) : L"";
}

TEST(CanonicalPath, AnExistingFileOrFolderGetsItsPlainDrivePath) {
    TempFolder folder;
    const std::wstring base = final_folder(folder);
    ASSERT_GE(base.size(), 3u);
    EXPECT_EQ(base[1], L':');
    EXPECT_EQ(base[2], L'\\');
    folder.write(L"oak.png", {1, 2, 3});
    EXPECT_EQ(canonical_text(folder.path() + L"\\oak.png"), to_utf8(base + L"\\oak.png"));
    // Relative parts and forward slashes are resolved by the file system.
    EXPECT_EQ(canonical_text(folder.path() + L"\\.\\sub\\..\\oak.png"),
              to_utf8(base + L"\\oak.png"));
    EXPECT_EQ(canonical_text(folder.path() + L"/oak.png"), to_utf8(base + L"\\oak.png"));
}

TEST(CanonicalPath, AMissingPathGivesTheSystemsError) {
    TempFolder folder;
    auto missing = canonicalize_path(to_utf8(folder.path() + L"\\missing.png"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), DragError::Kind::Io);
    const std::string text = missing.error().text();
    const std::string suffix = " (os error 2)";
    ASSERT_GT(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
}

TEST(CanonicalPath, ALinkGivesItsTarget) {
    TempFolder folder;
    const std::wstring target = folder.write(L"oak.png", {1});
    const std::wstring link = folder.path() + L"\\link.png";
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "symbolic links cannot be made here";
    // Wine-only: it may make a link that its own file functions do not follow.
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "symbolic links are not followed here";
    EXPECT_EQ(canonical_text(link), to_utf8(final_folder(folder) + L"\\oak.png"));
}

TEST(CanonicalPath, NamesThePlainFormRefusesStayVerbatim) {
    // Wine-only expectation: such names are made through the verbatim form on the host's file
    // system (wine drops a trailing dot even there, so only a device name is tried).
    TempFolder folder;
    const std::wstring base = final_folder(folder);
    for (const std::wstring name : {L"con.png", L"Lpt1"}) {
        const std::wstring verbatim = L"\\\\?\\" + base + L"\\" + name;
        HANDLE file = CreateFileW(verbatim.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "cannot create " << to_utf8(name);
        CloseHandle(file);
        EXPECT_EQ(canonical_text(verbatim), to_utf8(verbatim));
        DeleteFileW(verbatim.c_str());
    }
}

}  // namespace
}  // namespace wf::drag::win
