// Replays the committed fuzz corpus through the same checks, as an ordinary test.
#include "tests/fuzz/number_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Collects input files from the arguments, runs the bytes of each through checkInput and prints
// what fails to stderr. A failure does not stop the run; the exit status is 0 when all inputs
// pass, 1 after a failure and 2 when there is nothing to run.
int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-dir-or-file...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path where(argv[k]);
        if (std::filesystem::is_directory(where)) {
            // Not recursive: files in subdirectories are left out.
            for (const auto& entry : std::filesystem::directory_iterator(where)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(where);
        }
    }
    // Directory order is unspecified; sorting keeps the report's order the same between runs.
    std::sort(inputs.begin(), inputs.end());
    // An empty or mistyped corpus path would otherwise pass without checking anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 2;
    }

    int failures = 0;
    for (const auto& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            // Counted as a failure, so a run that skipped an input cannot exit with 0.
            ++failures;
            continue;
        }
        // Stream buffer iterators keep blanks and line feeds, which formatted extraction would
        // skip.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
        const auto failure = fusefield::fuzz::checkInput(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (failure) {
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), failure->c_str());
            ++failures;
        }
    }
    std::printf("%zu inputs, %d mismatches\n", inputs.size(), failures);
    return failures == 0 ? 0 : 1;
}
