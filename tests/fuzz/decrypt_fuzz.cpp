// `decrypt` over any encrypted text: it opens or refuses with one of its texts; and any text
// sealed by `encrypt` opens to itself (or to the empty text when it is not UTF-8).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "fuzz_check.h"
#include "library/crypto/text_encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wf::SecretBytes key(std::vector<uint8_t>(32, 0x5a));

    const wf::Result<std::string> opened = wf::decrypt_text(text, key);
    if (!opened) FUZZ_CHECK(!opened.error_text().empty());

    const wf::Result<std::string> sealed = wf::encrypt_text(text, key);
    FUZZ_CHECK(sealed.ok());
    const wf::Result<std::string> round_trip = wf::decrypt_text(*sealed, key);
    FUZZ_CHECK(round_trip.ok());
    FUZZ_CHECK(*round_trip == (wf::is_valid_utf8(text) ? std::string(text) : std::string()));
    return 0;
}
