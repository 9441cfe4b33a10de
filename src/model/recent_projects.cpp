/*
 * Keeps a list of project names free of unsafe names and of repeats in any letter case, whether a
 * name comes from a project just opened or from the stored settings.
 */
#include "model/recent_projects.h"

#include <algorithm>

#include "model/project_name.h"
#include "texts/text_case.h"

namespace raduvaviri {

namespace {

bool listed(const std::vector<std::string>& recent, const std::string& name) {
    return std::any_of(recent.begin(), recent.end(), [&](const std::string& r) { return equalIgnoringCase(r, name); });
}

}  // namespace

void forgetRecentProject(std::vector<std::string>& recent, const std::string& name) {
    std::erase_if(recent, [&](const std::string& r) { return equalIgnoringCase(r, name); });
}

void noteRecentProject(std::vector<std::string>& recent, const std::string& name) {
    if (!isSafeProjectName(name)) return;
    // Removing first lets the new spelling win: noting "Plant" in [A, plant, B] gives [Plant, A,
    // B]. name must not refer to an entry of recent, which this call may move or destroy.
    forgetRecentProject(recent, name);
    recent.insert(recent.begin(), name);
    if (recent.size() > Max_Recent_Projects) recent.resize(Max_Recent_Projects);
}

void addReadRecentProject(std::vector<std::string>& recent, const std::string& name) {
    // The settings file is plain text anyone can edit: what it names must stay a folder inside PROJECTS.
    if (recent.size() >= Max_Recent_Projects || !isSafeProjectName(name) || listed(recent, name)) return;
    recent.push_back(name);
}

}  // namespace raduvaviri
