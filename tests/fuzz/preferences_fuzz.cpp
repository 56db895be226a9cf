// The preferences reader over any file text: it reads or refuses, and what it reads is written
// back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "prefs/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wf::Result<wf::Preferences> read = wf::parse_preferences(text);
    if (!read) {
        FUZZ_CHECK(!read.error_text().empty());
        return 0;
    }
    const wf::Result<wf::Preferences> again =
        wf::parse_preferences(wf::serialize_preferences(*read));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(*again == *read);
    return 0;
}
