// libFuzzer target: arbitrary bytes through the number reading, the custom limits and the
// field text, each checked against the reference reading.
#include "tests/fuzz/number_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto failure = fusefield::fuzz::checkInput(data, size)) {
        std::fprintf(stderr, "mismatch: %s\n", failure->c_str());
        std::abort(); // a crash is how libFuzzer records the input
    }
    return 0;
}
