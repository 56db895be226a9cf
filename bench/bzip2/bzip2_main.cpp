// Decodes one .bz2 file in memory, single-threaded, with our decoder and with libbz2's, and prints
// the CPU time each took per round (CPU time, so that other work on the core counts less): the
// inner loop of whole-entry bzip2 extraction, without the disk.
//   wf-bench-bzip2 FILE.bz2 DECODED_SIZE [ROUNDS]
#include <bzlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/archive/bzip2/bzip2_decoder.h"

namespace {

double thread_seconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Decode>
double seconds_per_round(int rounds, Decode decode) {
    const double start = thread_seconds();
    for (int i = 0; i < rounds; ++i)
        if (!decode()) {
            std::fprintf(stderr, "decode failed\n");
            std::exit(1);
        }
    return (thread_seconds() - start) / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.bz2 DECODED_SIZE [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string stream((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    const size_t size = std::strtoull(argv[2], nullptr, 10);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<char> out(size + 1);
    const double ours = seconds_per_round(rounds, [&] {
        return wf::decode_bzip2(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                                reinterpret_cast<uint8_t*>(out.data()), size)
                   .outcome == wf::Bzip2Decode::Outcome::Decoded;
    });
    const double libbz2 = seconds_per_round(rounds, [&] {
        auto length = static_cast<unsigned int>(out.size());
        return BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(stream.data()),
                                          static_cast<unsigned int>(stream.size()), 0,
                                          0) == BZ_OK &&
               length == size;
    });
    std::printf("ours %.3f s, libbz2 %.3f s per round (%.2fx)\n", ours, libbz2, ours / libbz2);
    return 0;
}
