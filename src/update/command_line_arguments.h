#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace raduvaviri {

// Splits a parameter text into arguments the way a Windows program's C runtime
// reads its command line, so an updater started without a shell receives the
// same arguments on every system:
// - blanks and tabs outside double quotes separate arguments; runs of them count once;
// - a double quote switches quoting on or off and is removed; inside quotes blanks
//   belong to the argument, and a pair of double quotes gives one literal quote;
// - backslashes are literal, except directly before a double quote: 2n backslashes
//   and a quote give n backslashes and a quote that switches quoting; 2n+1
//   backslashes and a quote give n backslashes and a literal quote.
// So "/conf/bin/" keeps its trailing slash, while "C:\conf\bin\" gives C:\conf\bin"
// as it does on Windows.
std::vector<std::string> splitCommandLine(std::string_view text);

}  // namespace raduvaviri
