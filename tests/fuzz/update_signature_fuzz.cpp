// The updater's minisign readers over any signature or key file (the fuzzer writes the file; the
// configuration carries its Base64): they read or refuse, a read signature keeps within
// minisign's comment limits, and the file name a trusted comment gives is one of its fields.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/plugins/updater/minisign.h"

namespace {

std::string base64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string setting = base64(file);
    (void)wf::updater::parse_public_key(setting);
    const wf::Result<wf::updater::MinisignSignature> signature =
        wf::updater::parse_signature(setting);
    if (!signature) return 0;
    const std::string_view first_line = file.substr(0, file.find('\n'));
    FUZZ_CHECK(first_line.size() <= wf::updater::kMaxUntrustedCommentLine + 1);
    const std::string& comment = signature->trusted_comment;
    FUZZ_CHECK(comment.size() + std::string_view("trusted comment: ").size() <=
               wf::updater::kMaxTrustedCommentLine);
    if (const auto name = wf::updater::signed_file_name(comment)) {
        FUZZ_CHECK(name->find('\t') == std::string::npos);
        FUZZ_CHECK(comment.find("file:" + *name) != std::string::npos);
    }
    return 0;
}
