#pragma once
// The secret a window's page bridge proves its calls with: 16 random bytes as 32 hex digits.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"

namespace wf {

// Fills up to `size` bytes, as getrandom(2) does: the count filled, or -1 with errno set.
using RandomFill = std::function<ssize_t(void* buffer, size_t size)>;
ssize_t system_random_fill(void* buffer, size_t size);

// An interrupted read is retried; any other failure is the error (a window without a secret
// would accept no call, or any).
Result<std::string> random_token(const RandomFill& fill = system_random_fill);

}  // namespace wf
