#pragma once
// Whether a file is a program this machine can run, told from its first bytes: an ELF
// executable for this processor on Linux, a PE executable (not a DLL) for it on Windows. The
// update installers check a new program with it before it can replace the running one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/result.h"

namespace wf::updater {

enum class ExecutableFormat { elf, pe };

struct MachineKind {
    ExecutableFormat format;
    uint16_t machine;  // ELF e_machine or PE Machine of the processor
};

// The kind of program this build runs as.
MachineKind this_machine();

// How much of a file's beginning the check looks at; a shorter file is given whole.
inline constexpr size_t kProgramHeaderBytes = 4096;

// Fails with "... is not a program for this machine" unless `head` starts a program of `kind`.
Status check_program_header(std::string_view head, const MachineKind& kind);

}  // namespace wf::updater
