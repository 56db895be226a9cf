/*
 * Produces minisign public keys and signatures with OpenSSL, so that tests can sign whatever data
 * they like. A key pair is generated first; the public half is then written out as the setting the
 * updater parses, and the private half signs the data and the trusted comment. Both texts are
 * base64 within base64: the inner lines are encoded one by one, and then the whole file is encoded
 * again. OpenSSL failures while generating a key or signing are thrown as exceptions.
 */
#include "shell/plugins/updater/test_signing.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace wf::updater::test {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Ed25519 signs the whole message in one call and takes no separate digest, hence the null digest
// argument and no update step.
std::string ed25519_sign(const TestKey& key, std::string_view message) {
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, key.private_key.data(), key.private_key.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    std::string signature(64, '\0');
    size_t length = signature.size();
    // The order matters: the null checks come first, so neither OpenSSL call is reached without a
    // key and a context.
    if (!pkey || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        throw std::runtime_error("signing failed");
    return signature;
}

std::string blake2b512(std::string_view data) {
    std::string digest(64, '\0');
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &length,
               EVP_blake2b512(), nullptr);
    return digest;
}

std::string bytes(const auto& array) {
    return std::string(array.begin(), array.end());
}

}  // namespace

std::string base64(std::string_view data) {
    // Four characters for every three bytes begun, plus the terminating null that EVP_EncodeBlock
    // writes. The 42 bytes of a public key line give 4 * 14 + 1 = 57, and the resize below drops
    // the null to leave 56.
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

TestKey TestKey::generate(uint8_t id_byte) {
    TestKey key;
    key.key_id.fill(id_byte);
    // Starts as null so that EVP_PKEY_keygen allocates the key. The caller owns it, which is why
    // it goes into a unique_ptr straight after the check.
    EVP_PKEY* raw = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
        EVP_PKEY_keygen(context.get(), &raw) != 1)
        throw std::runtime_error("key generation failed");
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(raw);
    size_t length = 32;
    EVP_PKEY_get_raw_private_key(pkey.get(), key.private_key.data(), &length);
    // The length is the buffer size on the way in and the number of bytes written on the way out,
    // so it is set again before the second call.
    length = 32;
    EVP_PKEY_get_raw_public_key(pkey.get(), key.public_key.data(), &length);
    return key;
}

std::string TestKey::public_key_setting() const {
    // Two bytes for the algorithm, eight for the key id and 32 for the key.
    const std::string line = base64("Ed" + bytes(key_id) + bytes(public_key));
    return base64("untrusted comment: minisign public key\n" + line + "\n");
}

std::string TestKey::sign(std::string_view data, bool prehashed,
                          std::string_view trusted_comment) const {
    // A prehashed signature covers the 64-byte BLAKE2b digest instead of the data. The marker ED
    // or Ed in the file below must match this choice, since it tells the verifier which of the two
    // to check.
    const std::string signature =
        ed25519_sign(*this, prehashed ? blake2b512(data) : std::string(data));
    // The second signature covers the raw first signature followed by the trusted comment, so the
    // comment cannot be exchanged without the check failing.
    const std::string global = ed25519_sign(*this, signature + std::string(trusted_comment));
    const std::string file = "untrusted comment: signature\n" +
                             base64((prehashed ? "ED" : "Ed") + bytes(key_id) + signature) +
                             "\ntrusted comment: " + std::string(trusted_comment) + "\n" +
                             base64(global) + "\n";
    return base64(file);
}

}  // namespace wf::updater::test
