#pragma once

#include <string>

namespace raduvaviri::can {

// A number as the shortest text that reads back as the same double ("0.1", "1e-05", "255").
std::string numberText(double value);

}  // namespace raduvaviri::can
