#pragma once
// Program files for the installer tests: the first bytes of an ELF or PE executable of a chosen
// processor, followed by a payload that tells the files apart.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/plugins/updater/program_header.h"

namespace wf::updater::test {

inline void put_little_endian(std::string& bytes, size_t at, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A 64-bit little-endian ELF header: `type` 2 (executable) or 3 (position-independent).
inline std::string elf_program(std::string_view payload, uint16_t machine = this_machine().machine,
                               uint16_t type = 3) {
    std::string bytes(64, '\0');
    bytes.replace(0, 4, "\177ELF");
    bytes[4] = 2;  // 64-bit
    bytes[5] = 1;  // little-endian
    bytes[6] = 1;  // version
    put_little_endian(bytes, 16, type, 2);
    put_little_endian(bytes, 18, machine, 2);
    return bytes + std::string(payload);
}

// A PE file: "MZ", the offset of "PE\0\0" at 0x3c, and the COFF header with `machine` and
// `characteristics` (0x0022: executable image, large addresses; add 0x2000 for a DLL).
inline std::string pe_program(std::string_view payload, uint16_t machine,
                              uint16_t characteristics = 0x0022) {
    std::string bytes(0x80 + 24, '\0');
    bytes.replace(0, 2, "MZ");
    put_little_endian(bytes, 0x3c, 0x80, 4);
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    put_little_endian(bytes, 0x84, machine, 2);
    put_little_endian(bytes, 0x80 + 22, characteristics, 2);
    return bytes + std::string(payload);
}

}  // namespace wf::updater::test
