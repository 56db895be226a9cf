// Extracts one archive with extract_zip and prints the seconds it took (wall clock), so that the
// run script can set it beside unzip and bsdtar on the same files.
#include <chrono>
#include <cstdio>

#include "library/archive/extract_zip.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wf-bench-extract ARCHIVE DESTINATION\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    auto result = wf::extract_zip(argv[1], argv[2]);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!result.ok()) {
        std::fprintf(stderr, "extract_zip failed: %s\n", result.error_text().c_str());
        return 1;
    }
    std::printf("%.3f %zu\n", took.count(), result->size());
    return 0;
}
