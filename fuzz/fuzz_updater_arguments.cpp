// The updaters' command line: a raw Windows command line, its parameter text
// split into words, and both updaters' argument parsers.
#include "fuzz_support.h"
#include "update/command_line_arguments.h"
#include "update/updater_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    const std::string_view text = fuzz::text(data, size);
    (void)splitCommandLine(text);
    const std::vector<std::string> words = splitParameterText(parameterTextOf(text));
    std::vector<std::string> args{"updater"};
    args.insert(args.end(), words.begin(), words.end());
    std::string error;
    if (!parseSerialArguments(args, error)) fuzz::require(!error.empty(), "a serial refusal gives its reason");
    error.clear();
    if (!parseTcpArguments(args, error)) fuzz::require(!error.empty(), "a TCP/IP refusal gives its reason");
    return 0;
}
