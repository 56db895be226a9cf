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

constexpr int kRounds = 15;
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

    std::vector<double> ratios, ours_times, plain_times;
    for (int round = 0; round < kRounds; ++round) {
        // Alternated order: neither side always runs on the other's warm caches.
        double ours = 0, peer = 0;
        if (round % 2 == 0) {
            ours = seconds_per_request(serve);
            peer = seconds_per_request(plain_decode);
        } else {
            peer = seconds_per_request(plain_decode);
            ours = seconds_per_request(serve);
        }
        ours_times.push_back(ours);
        plain_times.push_back(peer);
        ratios.push_back(ours / peer);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::sort(ratios.begin(), ratios.end());
    const double ours_ms = median(ours_times) * 1e3, plain_ms = median(plain_times) * 1e3;
    std::printf("%-44s %10s %10s %22s\n", "file", "served", "plain", "ratio median (min-max)");
    std::printf("%-44s %8.3fms %8.3fms %10.2f (%.2f-%.2f)\n",
                (path + " " + std::to_string(largest_size / 1024) + " KiB").c_str(), ours_ms,
                plain_ms, median(ratios), ratios.front(), ratios.back());
    std::printf("ROW\tserve\t%.2f ms\tone-call Brotli decode %.2f ms\t%.2f\t%.2f\t%.2f\t<= 1.1\n",
                ours_ms, plain_ms, median(ratios), ratios.front(), ratios.back());
    return 0;
}
