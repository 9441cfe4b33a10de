#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace raduvaviri {

// How many recently opened projects the settings keep.
inline constexpr std::size_t Max_Recent_Projects = 5;

// Puts name first in the list, most recent first: an entry of the same name in
// another letter case (one folder on Windows) goes, and the list keeps at most
// Max_Recent_Projects names. An unsafe or empty name is not kept.
void noteRecentProject(std::vector<std::string>& recent, const std::string& name);

// Takes name out of the list, in any letter case.
void forgetRecentProject(std::vector<std::string>& recent, const std::string& name);

// A name read from the settings joins the end of the list, unless it is not
// a safe project name, is already in it, or the list is full.
void addReadRecentProject(std::vector<std::string>& recent, const std::string& name);

}  // namespace raduvaviri
