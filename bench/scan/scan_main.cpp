// One manifest scan of a library folder, batches of 100, each batch's payload written as JSON
// text to standard output (the work the shell does for every event); the manifest count goes to
// standard error.
#include <cstdio>
#include <string>

#include "library/scan/manifest_scan.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wf-bench-scan FOLDER\n");
        return 2;
    }
    size_t manifests = 0;
    const wf::Status scanned =
        wf::load_manifests(argv[1], 100, [&manifests](const wf::Json& payload) -> wf::Status {
            manifests += payload.at("manifests").size();
            std::string line = wf::to_compact_text(payload);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            return {};
        });
    if (!scanned) {
        std::fprintf(stderr, "load_manifests: %s\n", scanned.error_text().c_str());
        return 1;
    }
    std::fprintf(stderr, "%zu manifests\n", manifests);
    return 0;
}
