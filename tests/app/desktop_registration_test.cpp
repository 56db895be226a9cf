// The application's desktop entry and its place as the handler of its URL scheme.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "shell/desktop_registration.h"

namespace {

using namespace wf;

const std::vector<std::string> kSchemes{"quorvanewrenfold"};

// Points the XDG data and config folders at a fresh temporary folder for each test, so that
// registration writes there and not into the desktop settings of whoever runs the tests. The old
// values come back afterwards, because the environment is shared by the whole process.
class DesktopRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/wrenfold-xdg.XXXXXX";
        root_ = mkdtemp(pattern);
        saved_data_ = getenv_or_empty("XDG_DATA_HOME");
        saved_config_ = getenv_or_empty("XDG_CONFIG_HOME");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", saved_data_);
        restore("XDG_CONFIG_HOME", saved_config_);
        std::filesystem::remove_all(root_);
    }
    // An unset variable gives nullopt, which differs from one set to an empty text. restore relies
    // on this to unset the variable again instead of leaving it set but empty.
    static std::optional<std::string> getenv_or_empty(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A file that cannot be opened gives no text instead of an error, so a missing file shows up
    // as a failed expectation in the test.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path root_;
    std::optional<std::string> saved_data_, saved_config_;
};

TEST_F(DesktopRegistration, WritesTheEntryAndTheDefaultHandler) {
    // An ofstream does not create folders, so the config folder must exist before the list is
    // written. The data folder is left for the registration to make.
    std::filesystem::create_directories(root_ / "config");
    std::ofstream(root_ / "config" / "mimeapps.list")
        << "[Default "
           "Applications]\ntext/html=browser.desktop\nx-scheme-handler/"
           "quorvanewrenfold=old.desktop\n"
           "[Added Associations]\nimage/png=viewer.desktop\n";
    // The program path has a space in it, so the Exec line must quote it; %u stands outside the
    // quotes as the place for the opened URL.
    ASSERT_TRUE(register_scheme_handlers(kSchemes, "/opt/Wren Fold/wrenfold",
                                         "com.quorvane.wrenfold", "Quorvane Wrenfold")
                    .ok());
    const std::string entry =
        read(root_ / "data" / "applications" / "com.quorvane.wrenfold.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/Wren Fold/wrenfold\" %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/quorvanewrenfold;\n"), std::string::npos);
    // The whole file is compared: the scheme's old.desktop line is replaced where it stood, while
    // the text/html default and the section after it stay as they were.
    EXPECT_EQ(read(root_ / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=browser.desktop\n"
              "x-scheme-handler/quorvanewrenfold=com.quorvane.wrenfold.desktop\n"
              "[Added Associations]\nimage/png=viewer.desktop\n");
}

TEST_F(DesktopRegistration, RewritesOnlyAChangedListAndKeepsALinkedOne) {
    // The list lives elsewhere (a dotfiles folder) and is linked into place.
    const std::filesystem::path real = root_ / "dotfiles" / "mimeapps.list";
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::create_directories(list.parent_path());
    // The starting list has no line for the scheme, so the first registration has to change the
    // file.
    std::ofstream(real) << "[Added Associations]\nimage/png=viewer.desktop\n";
    std::filesystem::create_symlink(real, list);
    // Both registrations use the same arguments, so the second has nothing left to change.
    const auto register_ours = [] {
        return register_scheme_handlers(kSchemes, "/usr/bin/wrenfold", "com.quorvane.wrenfold",
                                        "Quorvane Wrenfold");
    };
    ASSERT_TRUE(register_ours().ok());
    // Writing a new file over the link would cut it off from the dotfiles folder. The link must
    // survive and the new line must be found in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(list));
    EXPECT_NE(read(real).find("x-scheme-handler/quorvanewrenfold=com.quorvane.wrenfold.desktop"),
              std::string::npos);

    // Unchanged: the next start leaves the file as it is, not even replaced.
    const auto before = std::filesystem::last_write_time(real);
    struct stat first {};
    ASSERT_EQ(::stat(real.c_str(), &first), 0);
    ASSERT_TRUE(register_ours().ok());
    struct stat second {};
    ASSERT_EQ(::stat(real.c_str(), &second), 0);
    // Replacing the file by renaming a new one over it would normally give another inode, and
    // writing in place would move the time. Checking both catches either kind of needless rewrite.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(real), before);
    // No temporary file is left beside either.
    for (const auto& folder : {real.parent_path(), list.parent_path()})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), "mimeapps.list") << entry.path();
}

// A space or semicolon puts the argument in double quotes, and inside them $, backquote, double
// quote and backslash each get a backslash. A percent sign is doubled, since a single one starts a
// field code such as %u, but it does not call for quotes by itself.
TEST(DesktopExecQuoting, Table) {
    EXPECT_EQ(quote_exec_argument("/usr/bin/wrenfold"), "/usr/bin/wrenfold");
    EXPECT_EQ(quote_exec_argument("/opt/a b"), "\"/opt/a b\"");
    EXPECT_EQ(quote_exec_argument("/opt/$HOME`x`\"q\"\\"), "\"/opt/\\$HOME\\`x\\`\\\"q\\\"\\\\\"");
    EXPECT_EQ(quote_exec_argument("/opt/100%"), "/opt/100%%");
    EXPECT_EQ(quote_exec_argument("/opt/a;rm -rf ~"), "\"/opt/a;rm -rf ~\"");
}

}  // namespace
