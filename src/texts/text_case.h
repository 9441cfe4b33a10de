#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

// Names compared without regard to letter case, the way the interface lists
// them: every character folded by Unicode simple case folding, then the texts
// compared in UTF-16 code units. Negative, 0 or positive like strcmp. An
// ill-formed UTF-8 sequence counts as U+FFFD.
int compareIgnoringCase(std::string_view a, std::string_view b);

inline bool equalIgnoringCase(std::string_view a, std::string_view b) { return compareIgnoringCase(a, b) == 0; }

// The bytes as well-formed UTF-8: every ill-formed part becomes U+FFFD.
std::string wellFormedUtf8(std::string_view bytes);

}  // namespace raduvaviri
