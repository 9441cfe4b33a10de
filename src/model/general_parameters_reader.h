#pragma once

#include <filesystem>

namespace raduvaviri {

// The hardware type of a project for the update dialog: Hardware_Type of
// ParGen.xml, 0 when the document or the element is missing, unreadable or not
// a whole number.
int readHardwareType(const std::filesystem::path& parGenPath);

}  // namespace raduvaviri
