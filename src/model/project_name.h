#pragma once

#include <string>

namespace raduvaviri {

// True when a typed project name can become a folder directly inside PROJECTS
// on every system the projects travel between: not empty, no path separator
// or other character Windows refuses ("\ / : * ? " < > |" and control
// characters), not "." or "..", not a device name (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, in any letter case, with or without an extension), and
// not ending in a blank or a full stop. The name is UTF-8.
bool isSafeProjectName(const std::string& name);

}  // namespace raduvaviri
