/*
 * Answers a request URL with a decompressed file from a read-only table. resolve_request turns the
 * URL's path into up to four candidate names, brings each into the table's form with
 * to_table_path, looks it up with find and decodes the entry's Brotli stream into a DecodedBytes
 * room. get does the same lookup and decode for one exact path. The lookups change nothing in the
 * table, so calls may come in any order.
 */
#include "shell/embedded/embedded_files.h"

#include <brotli/decode.h>

#include <memory>

#include "shell/embedded/path_hash.h"

namespace wf {
namespace {

struct BrotliDecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using BrotliDecoder = std::unique_ptr<BrotliDecoderState, BrotliDecoderDeleter>;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%2e" -> "."; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%2e" passes at i = 0 (2 < 3), while "%2" is kept
        // as it is. Decoded text is not scanned again, so "%252e" gives "%2e", not ".".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

}  // namespace

const EmbeddedEntry* EmbeddedFiles::find(std::string_view table_path) const {
    // split_hash takes remainders by both counts, so a zero count would divide by zero.
    if (table_.entry_count == 0 || table_.displacement_count == 0) return nullptr;
    const embedded::HashParts parts =
        embedded::split_hash(embedded::path_hash(table_path, table_.hash_key),
                             table_.displacement_count, table_.entry_count);
    const Displacement& pair = table_.displacements[parts.bucket];
    const uint64_t slot = embedded::slot_of(parts, pair.d0, pair.d1, table_.entry_count);
    const EmbeddedEntry& entry = table_.entries[table_.slot_entries[slot]];
    // The hash sends every string to some slot, even a path the table lacks, so only this
    // comparison tells a hit from a miss.
    return entry.path == table_path ? &entry : nullptr;
}

std::optional<DecodedBytes> EmbeddedFiles::get(std::string_view table_path) const {
    const EmbeddedEntry* entry = find(table_path);
    if (!entry) return std::nullopt;
    return brotli_decompress({entry->data, entry->size}, entry->decoded_size);
}

std::vector<std::string> EmbeddedFiles::script_hashes(std::string_view) const {
    // The same list answers for every page, copied into strings the caller owns.
    return {table_.script_hashes, table_.script_hashes + table_.script_hash_count};
}

std::optional<DecodedBytes> brotli_decompress(std::span<const unsigned char> compressed,
                                              size_t decoded_size) {
    BrotliDecoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;
    DecodedBytes result = DecodedBytes::with_size(decoded_size);
    size_t available_in = compressed.size();
    const uint8_t* next_in = compressed.data();
    // The decoder counts both sizes down as it works. A stream too long for the room ends without
    // success; one too short leaves available_out above 0.
    size_t available_out = result.size();
    uint8_t* next_out = result.data();
    const BrotliDecoderResult state = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Whole: the stream ended, every input byte was part of it, and it filled the room exactly.
    if (state != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 0)
        return std::nullopt;
    return result;
}

std::string to_table_path(std::string_view name) {
    std::string path;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        // Empty parts are skipped, so "a//b\c/" becomes "/a/b/c".
        if (end > start) {
            path.push_back('/');
            path.append(name.substr(start, end - start));
        }
        start = end + 1;
    }
    return path.empty() ? "/" : path;
}

std::optional<ServedFile> resolve_request(const EmbeddedFiles& files, std::string_view url_path) {
    // Cut before decoding, so an encoded "%3F" stays part of the name instead of starting a query.
    std::string_view raw = url_path.substr(0, url_path.find_first_of("?#"));
    if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
    std::string path = percent_decode(raw);
    if (path.empty())
        path = "index.html";
    else if (path.front() == '/')
        path.erase(0, 1);

    // For "/docs/?x=1" the names tried are "docs", "docs.html", "docs/index.html" and
    // "index.html".
    for (const std::string& candidate :
         {path, path + ".html", path + "/index.html", std::string("index.html")}) {
        const std::string table_path = to_table_path(candidate);
        const EmbeddedEntry* entry = files.find(table_path);
        if (!entry) continue;
        std::optional<DecodedBytes> bytes =
            brotli_decompress({entry->data, entry->size}, entry->decoded_size);
        // An entry that does not decode counts as missing, and the next name is tried.
        if (!bytes) continue;
        return ServedFile{table_path, std::move(*bytes), std::string(entry->content_type)};
    }
    return std::nullopt;
}

}  // namespace wf
