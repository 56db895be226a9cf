// Serves the largest embedded file (as the app's scheme handler does: resolve_request from the
// request path) against the plainest way to get the same bytes: one BrotliDecoderDecompress call
// into a buffer of the known size. The two alternate round by round; each round's ratio is ours
// over the plain decode, and the median (min-max) of the ratios is printed.
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/embedded/embedded_files.h"

namespace wf::generated {
extern const EmbeddedTable kFrontEndTable;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;
constexpr int kRequestsPerRound = 200;

template <typename Serve>
double seconds_per_request(Serve&& serve) {
    const auto start = Clock::now();
    for (int i = 0; i < kRequestsPerRound; ++i) serve();
    return std::chrono::duration<double>(Clock::now() - start).count() / kRequestsPerRound;
}

}  // namespace

int main() {
    const wf::EmbeddedFiles files(wf::generated::kFrontEndTable);
    const wf::EmbeddedEntry* largest = nullptr;
    size_t largest_size = 0;
    for (const wf::EmbeddedEntry& entry : files.list()) {
        const auto bytes = files.get(entry.path);
        if (bytes && bytes->size() > largest_size) {
            largest = &entry;
            largest_size = bytes->size();
        }
    }
    if (!largest) {
        std::fprintf(stderr, "wf-bench-serve: the table has no file\n");
        return 1;
    }

    std::vector<uint8_t> plain(largest_size);
    const auto plain_decode = [&] {
        size_t size = plain.size();
        if (BrotliDecoderDecompress(largest->size, largest->data, &size, plain.data()) !=
            BROTLI_DECODER_RESULT_SUCCESS)
            std::abort();
    };
    const std::string path(largest->path);
    const auto serve = [&] {
        if (!wf::resolve_request(files, path)) std::abort();
    };

    std::vector<double> ratios;
    double ours_best = 1e9, plain_best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double ours = seconds_per_request(serve);
        const double peer = seconds_per_request(plain_decode);
        ours_best = std::min(ours_best, ours);
        plain_best = std::min(plain_best, peer);
        ratios.push_back(ours / peer);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-44s %10s %10s %22s\n", "file", "served", "plain", "ratio median (min-max)");
    std::printf("%-44s %8.3fms %8.3fms %10.2f (%.2f-%.2f)\n",
                (path + " " + std::to_string(largest_size / 1024) + " KiB").c_str(),
                ours_best * 1e3, plain_best * 1e3, ratios[ratios.size() / 2], ratios.front(),
                ratios.back());
    return 0;
}
