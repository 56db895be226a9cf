#pragma once
// The embedded front-end files: exact-match lookup over the generated table, decompressing the
// file on every request (nothing is cached) in one pass into a room of its known size, and the
// request resolution of the app's origin.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/embedded/decoded_bytes.h"
#include "shell/embedded/embedded_table.h"

namespace wf {

class EmbeddedFiles {
public:
    explicit EmbeddedFiles(const EmbeddedTable& table) : table_(table) {}

    // The entry whose path equals `table_path` byte for byte.
    const EmbeddedEntry* find(std::string_view table_path) const;
    // The decompressed file; none when missing or when its stream does not decompress.
    std::optional<DecodedBytes> get(std::string_view table_path) const;
    std::span<const EmbeddedEntry> list() const { return {table_.entries, table_.entry_count}; }
    // The script hashes with the page's inline-script hashes (this build carries none).
    std::vector<std::string> script_hashes(std::string_view page_path) const;

private:
    EmbeddedTable table_;
};

// One Brotli stream that decodes to exactly `decoded_size` bytes, decoded in one call; none when
// it is not a whole valid stream of that size.
std::optional<DecodedBytes> brotli_decompress(std::span<const unsigned char> compressed,
                                              size_t decoded_size);

// A name in the table's form: a leading "/", its parts (split at "/" or "\") joined by "/", no
// trailing "/". "." and ".." stay as they are, so such names match no entry.
std::string to_table_path(std::string_view name);

struct ServedFile {
    std::string path;  // the table path that answered
    DecodedBytes bytes;
    std::string content_type;
};

// Turns the path of a request URL into the file that answers it: query and fragment cut, a
// trailing "/" dropped, percent-decoded; then the path, path + ".html", path + "/index.html" and
// finally "index.html". None only when even "index.html" is missing.
std::optional<ServedFile> resolve_request(const EmbeddedFiles& files, std::string_view url_path);

}  // namespace wf
