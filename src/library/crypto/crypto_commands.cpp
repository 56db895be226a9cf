/*
 * Registers the two text cipher commands, which share one wrapper that reads the arguments, calls
 * the given cipher function and returns its text as JSON.
 */
#include "library/crypto/crypto_commands.h"

#include "library/crypto/text_encryption.h"

namespace wf {
namespace {

using TextCipher = Result<std::string> (*)(std::string_view, const SecretBytes&);

// Both commands take `data` then `key`; neither prints or logs anything of either.
CommandFn text_cipher_command(TextCipher cipher) {
    return [cipher](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
        std::string data = WF_TRY(args.text("data"));
        std::vector<uint8_t> key_bytes = WF_TRY(args.byte_list("key"));
        // The bytes are moved, not copied, so the key's buffer is wiped on every way out,
        // including when the cipher fails.
        const SecretBytes key(std::move(key_bytes));
        std::string result = WF_TRY(cipher(data, key));
        return Json(std::move(result));
    };
}

}  // namespace

void register_crypto_commands(CommandTable& table) {
    table.add("encrypt", RunMode::Task, text_cipher_command(&encrypt_text));
    table.add("decrypt", RunMode::Task, text_cipher_command(&decrypt_text));
}

}  // namespace wf
