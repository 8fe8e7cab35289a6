// An xcb reply (or error), owned: libxcb hands out each with malloc for the caller to free.
#pragma once

#include <cstdlib>
#include <memory>

namespace fusefield::xcb {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace fusefield::xcb
