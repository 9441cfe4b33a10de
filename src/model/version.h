#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

// The version number in a text "VER. d.ddd" (or just "d.ddd"): the text after
// the first blank, trimmed, with its characters 1, 3, 4 and 5 read as a decimal
// integer ("VER. 2.003" gives 2003). -1 when the trimmed text is shorter than
// five characters or those four characters are not a decimal integer (digits,
// with an optional sign in front).
int Conv_Version(std::string_view Ver_str);

// The answer of the version query: true when the reply names a version newer
// than localVersion. An empty reply or "VER. 0.000" (any case) names none, and
// so does a reply that Conv_Version cannot read.
bool isNewerVersion(std::string_view reply, std::string_view localVersion);

// Page path and query of the version query for a product code:
// "/home/download/GetversionSW.asp?nomesw=<code>".
std::string versionQueryTarget(std::string_view swCode);

}  // namespace raduvaviri
