// The embedded-file resolver over any request path: it answers with a file of the table (never
// anything else), and a path that names a table file byte for byte finds it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "shell/embedded/embedded_files.h"

namespace wf::generated {
extern const EmbeddedTable kFixtureTable;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const wf::EmbeddedFiles files(wf::generated::kFixtureTable);

    const std::optional<wf::ServedFile> served = wf::resolve_request(files, path);
    // The fixture has an index.html, so every request gets an answer.
    FUZZ_CHECK(served.has_value());
    const wf::EmbeddedEntry* entry = files.find(served->path);
    FUZZ_CHECK(entry != nullptr);
    FUZZ_CHECK(entry->content_type == served->content_type);

    const std::string table_path = wf::to_table_path(path);
    FUZZ_CHECK(!table_path.empty() && table_path.front() == '/');
    if (const wf::EmbeddedEntry* named = files.find(path)) FUZZ_CHECK(named->path == path);
    return 0;
}
