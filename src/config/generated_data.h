#pragma once
// Data generated at build time from config/ and icons/.

#include <cstddef>

namespace wf::generated {

struct BuildSettingEntry {
    const char* key;
    const char* value;
};

extern const char* const kAppConfigJson;
extern const BuildSettingEntry kBuildSettingEntries[];  // ends with {nullptr, nullptr}
extern const unsigned char kDefaultWindowIcon[4096];    // 32x32 RGBA, rows from the top

}  // namespace wf::generated
