// The integer syntax of the documents: any text parses or is refused, and a
// value that parses reads back the same from its decimal spelling.
#include "fuzz_support.h"
#include "model/integer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    const std::string_view text = fuzz::text(data, size);
    const auto value = parseInteger(text);
    (void)trimBlanks(text);
    if (value) fuzz::require(parseInteger(std::to_string(*value)) == value, "a value reads back from its decimal text");
    (void)integerOr(text, -1);
    return 0;
}
