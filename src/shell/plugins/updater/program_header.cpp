/*
 * Decides from a few header fields whether a file's first bytes belong to a program for the given
 * format and processor. this_machine fixes both at compile time, and check_program_header picks
 * the ELF or PE test by format. Both tests check the length of the head before they read fields
 * through little_endian, which has no bounds check of its own.
 */
#include "shell/plugins/updater/program_header.h"

namespace wf::updater {
namespace {

constexpr uint16_t kElfX86_64 = 62;
constexpr uint16_t kElfAarch64 = 183;
constexpr uint16_t kPeAmd64 = 0x8664;
constexpr uint16_t kPeArm64 = 0xaa64;

// Goes from the last byte to the first, so the bytes 64 86 (hex) give 0x8664 whatever the host's
// byte order. The result holds at most 4 bytes.
uint32_t little_endian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool is_elf_program(std::string_view head, uint16_t machine) {
    constexpr size_t kHeaderSize = 64;
    if (head.size() < kHeaderSize || !head.starts_with("\177ELF")) return false;
    const bool is_64_bit = head[4] == 2;
    const bool is_little_endian = head[5] == 1;
    const uint32_t type = little_endian(head, 16, 2);
    const bool is_executable = type == 2 || type == 3;  // ET_EXEC, or ET_DYN (position-independent)
    return is_64_bit && is_little_endian && is_executable && little_endian(head, 18, 2) == machine;
}

bool is_pe_program(std::string_view head, uint16_t machine) {
    constexpr size_t kNewHeaderOffset = 0x3c;
    constexpr size_t kFileHeaderSize = 4 + 20;  // "PE\0\0" and the COFF file header
    constexpr uint32_t kExecutableImage = 0x0002;
    constexpr uint32_t kDll = 0x2000;
    if (head.size() < kNewHeaderOffset + 4 || !head.starts_with("MZ")) return false;
    const size_t at = little_endian(head, kNewHeaderOffset, 4);
    // Checking `at` first keeps the subtraction from wrapping below zero. The explicit length 4 is
    // needed because a plain literal would end at its first zero byte.
    if (at > head.size() || head.size() - at < kFileHeaderSize ||
        head.substr(at, 4) != std::string_view("PE\0\0", 4))
        return false;
    // The offset 22 is the 4-byte signature plus 18, the last two bytes of the 24 checked above.
    const uint32_t characteristics = little_endian(head, at + 22, 2);
    return little_endian(head, at + 4, 2) == machine && (characteristics & kExecutableImage) &&
           !(characteristics & kDll);
}

}  // namespace

MachineKind this_machine() {
#if defined(__x86_64__) || defined(_M_X64)
    constexpr uint16_t kElf = kElfX86_64, kPe = kPeAmd64;
#elif defined(__aarch64__) || defined(_M_ARM64)
    constexpr uint16_t kElf = kElfAarch64, kPe = kPeArm64;
#else
#error "no update installer for this processor"
#endif
#ifdef _WIN32
    (void)kElf;
    return {ExecutableFormat::pe, kPe};
#else
    (void)kPe;
    return {ExecutableFormat::elf, kElf};
#endif
}

Status check_program_header(std::string_view head, const MachineKind& kind) {
    const bool runs = kind.format == ExecutableFormat::elf ? is_elf_program(head, kind.machine)
                                                           : is_pe_program(head, kind.machine);
    if (!runs) return make_error("the update's program is not a program for this machine");
    return {};
}

}  // namespace wf::updater
