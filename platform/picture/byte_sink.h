#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tavo::picture {

// Receives the next bytes of a file being written, in order; returns false to stop the
// writing.
using ByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

} // namespace tavo::picture
