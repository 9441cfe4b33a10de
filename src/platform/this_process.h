#pragma once

#include <cstdint>

namespace raduvaviri {

// The running program's own process id, as the system numbers it.
std::int64_t currentProcessId();

}  // namespace raduvaviri
