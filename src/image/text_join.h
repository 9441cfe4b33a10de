#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

// The parts appended in order. Composing texts by appending avoids GCC 12's
// false -Wrestrict warnings on "literal" + std::string temporaries.
template <class... Parts>
std::string join(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

}  // namespace raduvaviri
