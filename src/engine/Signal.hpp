#pragma once

#include "platform/Signal.hpp"

namespace engine {
using platform::Connection;
using platform::Signal;
}  // namespace engine
