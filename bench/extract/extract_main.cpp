// Extracts one archive with extract_zip, as the peers of the run script extract it: the script
// times the whole process, the same way for every tool.
#include <cstdio>

#include "library/archive/extract_zip.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wf-bench-extract ARCHIVE DESTINATION\n");
        return 2;
    }
    auto result = wf::extract_zip(argv[1], argv[2]);
    if (!result.ok()) {
        std::fprintf(stderr, "extract_zip failed: %s\n", result.error_text().c_str());
        return 1;
    }
    std::printf("%zu files\n", result->size());
    return 0;
}
