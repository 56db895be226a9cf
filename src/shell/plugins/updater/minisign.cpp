/*
 * Parses minisign keys and signatures and checks a package file against them through OpenSSL. The
 * two parsers undo an outer Base64 layer, split the result into lines and decode the binary lines
 * into fixed-size fields. verify_file then compares the key ids, checks the signature over the
 * content and last the one over the trusted comment. The parsers check form only, so a trusted
 * comment, and a name taken from it by signed_file_name, is proven only once verify_file has
 * succeeded.
 */
#include "shell/plugins/updater/minisign.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "common/file_io.h"
#include "common/os_error.h"
#include "common/posix_handles.h"

namespace wf::updater {
namespace {

// The space at the end belongs to the prefix: a line without it is malformed, and cutting the
// prefix off leaves the bare comment text.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// These deleters let every early return below release its OpenSSL objects.
struct EvpPkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct EvpMdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
// EVP_MD_fetch returns a digest the caller owns, so it has to be freed, unlike the built-in ones
// OpenSSL hands out as constants.
struct EvpMdFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
using EvpPkey = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using EvpMdCtx = std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree>;
using EvpMd = std::unique_ptr<EVP_MD, EvpMdFree>;

// The file's lines, without their "\n" (or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into `text`, whose owner must outlive them. A final line break adds no empty
    // line: "a\nb\n" gives two lines, while "a\n\nb" gives three with an empty one in the middle.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Copies exactly N bytes without looking at the length of `bytes`; callers check the decoded size
// first.
template <size_t N>
void copy_into(std::array<uint8_t, N>& target, std::string_view bytes) {
    std::memcpy(target.data(), bytes.data(), N);
}

Status verify_ed25519(const MinisignPublicKey& key, std::span<const uint8_t> signature,
                      std::span<const uint8_t> message) {
    EvpPkey pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
    if (!pkey) return make_error("the public key is not a valid Ed25519 key");
    EvpMdCtx context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing. OpenSSL offers it only as
    // a one-shot call, so the whole message must be in memory.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return make_error("could not set up the signature check");
    const int verified = EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                                          message.data(), message.size());
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative number for other
    // failures, so anything but 1 is refused.
    if (verified != 1) return make_error("invalid signature");
    return {};
}

// The BLAKE2b-512 digest of the file, read in pieces: memory stays the same for any size.
Result<std::array<uint8_t, 64>> blake2b512_of_file(const std::filesystem::path& path) {
    EvpMd md(EVP_MD_fetch(nullptr, "BLAKE2B-512", nullptr));
    EvpMdCtx context(EVP_MD_CTX_new());
    if (!md || !context || EVP_DigestInit_ex(context.get(), md.get(), nullptr) != 1)
        return make_error("could not compute the BLAKE2b digest");
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return make_error("could not read the update package: " + last_os_error_text());
    // 1 << 20 is 1 MiB, kept on the heap because that is a lot for a thread's stack.
    std::vector<uint8_t> buffer(1 << 20);
    while (true) {
        const ssize_t read = ::read(file.get(), buffer.data(), buffer.size());
        // A signal interrupted the call before anything was read, so the same read is tried again.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0)
            return make_error("could not read the update package: " + last_os_error_text());
        if (read == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(read)) != 1)
            return make_error("could not compute the BLAKE2b digest");
    }
    std::array<uint8_t, 64> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        return make_error("could not compute the BLAKE2b digest");
    return digest;
}

// A view of the same bytes, not a copy: the text must stay alive while the span is used.
std::span<const uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Checks alphabet, length and padding itself, because EVP_DecodeBlock tolerates surrounding
// whitespace and does not report how many padding bytes it produced.
Result<std::string> decode_base64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return make_error("not Base64 text");
    const bool valid = std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
    });
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    // The alphabet test lets "=" through anywhere; this one confines it to the padding. "===="
    // counts as two padding characters with "==" left over, and is refused.
    if (!valid || text.substr(0, text.size() - padding).find('=') != std::string_view::npos)
        return make_error("not Base64 text");
    std::string decoded(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return make_error("not Base64 text");
    // EVP_DecodeBlock turns padding into zero bytes and counts them. "QQ==" decodes to 3 bytes,
    // and taking off 2 leaves the single byte "A".
    decoded.resize(static_cast<size_t>(length) - padding);
    return decoded;
}

// Base64 is undone twice: once for the whole file and once for its second line. `lines` points
// into `file`, so that must stay in scope until the key is decoded. Lines after the second are
// ignored.
Result<MinisignPublicKey> parse_public_key(std::string_view base64_of_key_file) {
    const auto malformed = [] { return make_error("the update public key is malformed"); };
    Result<std::string> file = decode_base64(base64_of_key_file);
    if (!file) return malformed();
    const std::vector<std::string_view> lines = lines_of(*file);
    if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) return malformed();
    if (lines[0].size() > kMaxUntrustedCommentLine)
        return make_error("the untrusted comment of the update public key is too long");
    Result<std::string> key = decode_base64(lines[1]);
    // The size test, 42 bytes in all, is what makes the fixed offsets 2 and 10 below valid. A key
    // is marked "Ed" whichever of the two forms its signatures take.
    if (!key || key->size() != 2 + 8 + 32 || !key->starts_with("Ed")) return malformed();
    MinisignPublicKey parsed;
    copy_into(parsed.key_id, std::string_view(*key).substr(2, 8));
    copy_into(parsed.key, std::string_view(*key).substr(10, 32));
    return parsed;
}

Result<MinisignSignature> parse_signature(std::string_view base64_of_signature_file) {
    const auto malformed = [] { return make_error("the update signature is malformed"); };
    Result<std::string> file = decode_base64(base64_of_signature_file);
    if (!file) return malformed();
    const std::vector<std::string_view> lines = lines_of(*file);
    if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
        !lines[2].starts_with(kTrustedPrefix))
        return malformed();
    if (lines[0].size() > kMaxUntrustedCommentLine)
        return make_error("the untrusted comment of the update signature is too long");
    if (lines[2].size() > kMaxTrustedCommentLine)
        return make_error("the trusted comment of the update signature is too long");
    Result<std::string> signature = decode_base64(lines[1]);
    Result<std::string> global = decode_base64(lines[3]);
    // The exact sizes, 74 and 64 bytes, are settled before any field is cut out; copy_into relies
    // on this.
    if (!signature || signature->size() != 2 + 8 + 64 || !global || global->size() != 64)
        return malformed();
    MinisignSignature parsed;
    const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
    if (algorithm == "ED")
        parsed.prehashed = true;
    else if (algorithm != "Ed")
        return make_error("the update signature uses an unknown algorithm");
    copy_into(parsed.key_id, std::string_view(*signature).substr(2, 8));
    copy_into(parsed.signature, std::string_view(*signature).substr(10, 64));
    // Kept as it stands in the line, since these bytes are part of the message that the global
    // signature covers.
    parsed.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    copy_into(parsed.global_signature, *global);
    return parsed;
}

Status verify_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                   const std::filesystem::path& file) {
    // The id is only a label, and comparing it proves nothing; it gives a clearer error than a
    // failed signature would when the key is simply a different one.
    if (signature.key_id != key.key_id)
        return make_error("the update was signed with another key than the configured one");

    Status signed_content;
    if (signature.prehashed) {
        std::array<uint8_t, 64> digest = WF_TRY(blake2b512_of_file(file));
        signed_content = verify_ed25519(key, signature.signature, digest);
    } else {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(file, error);
        // An oversized package gets its own message here. If the size cannot be told, the read
        // below reports the trouble, and it is given the same limit.
        if (!error && size > kMaxLegacySignedFile)
            return make_error("the update package is larger than the " +
                              std::to_string(kMaxLegacySignedFile >> 20) +
                              " MiB that a legacy (\"Ed\") signature may cover");
        Result<std::string> content = read_small_regular_file(file, kMaxLegacySignedFile);
        if (!content)
            return make_error("could not read the update package: " + content.error_text());
        signed_content = verify_ed25519(key, signature.signature, bytes_of(*content));
    }
    if (!signed_content) return make_error("the update package does not match its signature");

    // The message is the 64 raw signature bytes followed directly by the comment text, so a
    // comment of 30 bytes makes a message of 94.
    std::string global_message(signature.signature.begin(), signature.signature.end());
    global_message += signature.trusted_comment;
    if (!verify_ed25519(key, signature.global_signature, bytes_of(global_message)))
        return make_error("the trusted comment of the update signature does not match");
    return {};
}

// Looks at tab-separated fields and takes the first that begins with "file:". In
// "timestamp:1\tfile:app.tar.gz" the first field is skipped and "app.tar.gz" returned. A bare
// "file:" gives an empty name, which differs from no name at all.
std::optional<std::string> signed_file_name(std::string_view trusted_comment) {
    constexpr std::string_view kFilePrefix = "file:";
    for (std::string_view rest = trusted_comment; !rest.empty();) {
        const size_t tab = rest.find('\t');
        const std::string_view field = rest.substr(0, tab);
        if (field.starts_with(kFilePrefix)) return std::string(field.substr(kFilePrefix.size()));
        if (tab == std::string_view::npos) break;
        rest.remove_prefix(tab + 1);
    }
    return std::nullopt;
}

}  // namespace wf::updater
