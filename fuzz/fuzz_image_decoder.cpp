// The decoder of bank.bin and bank2.bin ("raduvaviri-cli dump"): any bytes
// decode or are refused with a reason, and a decoded image dumps as text and JSON.
#include "fuzz_support.h"
#include "image/image_decoder.h"
#include "image/image_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    DecodedImage image;
    std::string error;
    if (decodeImage(fuzz::text(data, size), image, error)) {
        (void)dumpText(image);
        (void)dumpJson(image);
    } else {
        fuzz::require(!error.empty(), "a refusal gives its reason");
    }
    return 0;
}
