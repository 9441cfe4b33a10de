// The updaters' status document as the configurator reads it: any text is a
// document or none, and what a document says is fit to show (no control character).
#include "fuzz_support.h"
#include "update/update_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    const auto status = parseUpdateStatus(fuzz::text(data, size));
    if (!status) return 0;
    for (const unsigned char c : status->message) fuzz::require(c >= 0x20 && c != 0x7F, "the message is text");
    (void)parseUpdateStatus(updateStatusText(*status));
    return 0;
}
