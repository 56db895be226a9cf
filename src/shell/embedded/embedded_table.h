#pragma once
// The form of the table that tools/embed generates: every file of the front end's build as one
// Brotli stream, a perfect hash over the paths, and the script-hash list.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wf {

struct EmbeddedEntry {
    std::string_view path;  // "/index.html"
    const unsigned char* data;
    size_t size;
    size_t decoded_size;  // the file's own size: its bytes are decoded straight into that room
    std::string_view content_type;
};

struct Displacement {
    uint32_t d0;
    uint32_t d1;
};

struct EmbeddedTable {
    const EmbeddedEntry* entries;
    size_t entry_count;
    const Displacement* displacements;  // one per bucket
    size_t displacement_count;
    const uint32_t* slot_entries;  // slot -> entry index; entry_count slots
    uint64_t hash_key;
    const std::string_view* script_hashes;  // "'sha256-<base64>'", scripts in path order
    size_t script_hash_count;
};

}  // namespace wf
