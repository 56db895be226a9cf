#include "library/crypto/secret_bytes.h"

#include <openssl/crypto.h>

namespace wf {

// OPENSSL_cleanse, unlike memset, is not optimised away for memory about to be freed.
void SecretBytes::wipe() noexcept {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

}  // namespace wf
