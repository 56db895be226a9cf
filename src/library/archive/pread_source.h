#pragma once
// A libzip data source over an open file that reads with pread: seeks cost no system call, the
// size is known once, and small reads come from a 64 KiB window of the file, which matters for
// archives of thousands of small entries. Large reads bypass the window; nothing more is held.

#include <zip.h>

#include "common/posix_handles.h"
#include "common/result.h"

namespace wf {

// Takes the file over (it is closed when libzip frees the source, or here on failure).
Result<zip_source_t*> make_pread_source(FileDescriptor file);

}  // namespace wf
