// The first broken rule of a soak run; later ones follow from it and are not kept.
#pragma once

#include <cstdio>
#include <string>

namespace fusefield::soak {

class Findings {
public:
    void fail(const std::string& what) {
        if (first_.empty())
            first_ = what;
    }
    template <typename... Args> void failf(const char* format, Args... args) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        fail(buffer);
    }
    bool clean() const { return first_.empty(); }
    const std::string& first() const { return first_; }

private:
    std::string first_;
};

} // namespace fusefield::soak
