#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

// text as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \u00XX; other bytes (UTF-8) as they are.
std::string jsonString(std::string_view text);

}  // namespace raduvaviri
