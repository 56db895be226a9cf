#include "library/crypto/crypto_commands.h"

#include "library/crypto/text_encryption.h"

namespace wf {
namespace {

using TextCipher = Result<std::string> (*)(std::string_view, const SecretBytes&);

// Both commands take `data` then `key`; neither prints or logs anything of either.
CommandFn text_cipher_command(TextCipher cipher) {
    return [cipher](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
        Result<std::string> data = args.text("data");
        if (!data) return data.error();
        Result<std::vector<uint8_t>> key_bytes = args.byte_list("key");
        if (!key_bytes) return key_bytes.error();
        const SecretBytes key(std::move(key_bytes).value());
        Result<std::string> result = cipher(*data, key);
        if (!result) return result.error();
        return Json(std::move(result).value());
    };
}

}  // namespace

void register_crypto_commands(CommandTable& table) {
    table.add("encrypt", text_cipher_command(&encrypt_text));
    table.add("decrypt", text_cipher_command(&decrypt_text));
}

}  // namespace wf
