/*
 * Creates, lists, finds and opens project folders under PROJECTS, and keeps the Workspace pointing
 * at the open one. Names cross between UTF-8 text and file system paths here, and are compared
 * without regard to case. Creating and opening both set projectname and Project_Dir first and call
 * Set_Files afterwards. Opening also runs the recovery of interrupted commits.
 */
#include "model/project_store.h"

#include "model/file_set.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "model/project_layout.h"
#include "model/project_name.h"
#include "texts/text_case.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

namespace raduvaviri {

using namespace text_numbers;

namespace fs = std::filesystem;

namespace {


// u8string gives char8_t units, so the bytes are copied one by one into a plain string; the
// encoding does not change.
std::string utf8Name(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// What PROJECTS already holds under this name, letter case ignored; nothing when free.
std::optional<ProjectCreation> existingEntry(const fs::path& projectsDir, const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(projectsDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!equalIgnoringCase(utf8Name(it->path()), name)) continue;
        std::error_code typeError;
        // An entry whose type cannot be determined counts as NameTaken, like an ordinary file.
        return it->is_directory(typeError) ? ProjectCreation::FolderExists : ProjectCreation::NameTaken;
    }
    // A folder that cannot be listed still answers for the exact name.
    std::error_code existsError;
    if (fs::is_directory(projectsDir / pathFromUtf8(name), existsError)) return ProjectCreation::FolderExists;
    return std::nullopt;
}

CreateProjectResult refused(ProjectCreation status, const TextTable& texts, int text) {
    return {status, texts.text(text)};
}

}  // namespace

// The tests run from cheap to costly, and only the last one reads the disk. Emptiness comes first
// because isSafeProjectName refuses an empty name too, and the user would then get the less exact
// message.
CreateProjectResult checkNewProjectName(const Workspace& ws, const TextTable& texts, const std::string& name) {
    if (name.empty()) return refused(ProjectCreation::EmptyName, texts, Empty_Project_Name_Text);
    // The name becomes a path: nothing may be created outside PROJECTS or under
    // a name that Windows cannot store.
    if (!isSafeProjectName(name)) return refused(ProjectCreation::UnsafeName, texts, Unusable_Project_Name_Text);
    if (const std::optional<ProjectCreation> existing = existingEntry(ws.Projects_Dir, name)) {
        return refused(*existing, texts,
                       *existing == ProjectCreation::FolderExists ? Project_Exists_Text : Unusable_Project_Name_Text);
    }
    return {};
}

CreateProjectResult createProject(Workspace& ws, const TextTable& texts, const std::string& name) {
    // The check is repeated here, so a caller need not have made it.
    if (CreateProjectResult checked = checkNewProjectName(ws, texts, name); !checked.created()) return checked;
    const fs::path folder = projectFolder(ws, name);
    std::error_code ec;
    // create_directory returns false without an error when the folder is already there, so this
    // also catches one made since the check above.
    if (!fs::create_directory(folder, ec) || ec) {
        return refused(ProjectCreation::CannotCreate, texts, Unusable_Project_Name_Text);
    }
    fs::create_directories(binFolder(folder), ec);

    // The workspace changes only once the folder exists; a refusal leaves the project that was
    // open as it was.
    ws.projectname = name;
    ws.Project_Dir = folder;
    Set_Files(ws);
    return {};
}

std::vector<std::string> listProjects(const Workspace& ws) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ws.Projects_Dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        const std::string name = utf8Name(it->path());
        // A name that is not valid UTF-8, or does not lead back to the same path, is left out,
        // since openProject could not reach its folder by that name.
        if (wellFormedUtf8(name) != name || pathFromUtf8(name) != it->path().filename()) continue;
        names.push_back(name);
    }
    // By name without regard to case, the same on every system whatever order
    // its file system lists folders in; names equal but for case in a fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int folded = compareIgnoringCase(a, b);
        // The plain comparison settles ties, so "ABC" always precedes "abc".
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// Gives a position in the list passed in, valid while that list is unchanged, or -1 when no name
// matches.
int findProject(const std::vector<std::string>& projects, const std::string& name) {
    for (std::size_t i = 0; i < projects.size(); ++i) {
        if (equalIgnoringCase(projects[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::string openProjectFolderName(const Workspace& ws) {
    if (!ws.projectOpen()) return {};
    // Compares the paths as text without asking the disk. For PROJECTS/A the result is "A"; a
    // project beside PROJECTS gives a path starting with "..", which the next line turns into an
    // empty name.
    const fs::path relative = ws.Project_Dir.lexically_relative(ws.Projects_Dir);
    if (relative.empty() || *relative.begin() == "..") return {};
    const std::u8string text = relative.u8string();
    return wellFormedUtf8(std::string(text.begin(), text.end()));
}

// An empty name closes the project: the folder is cleared and Set_Files still runs, so the
// workspace's files follow.
void openProject(Workspace& ws, const std::string& name) {
    ws.projectname = name;
    if (!name.empty()) {
        ws.Project_Dir = projectFolder(ws, name);
    } else {
        ws.Project_Dir.clear();
    }
    Set_Files(ws);
    (void)recoverProjectFolders(ws);
}

std::vector<std::string> recoverProjectFolders(const Workspace& ws) {
    std::vector<std::string> reports;
    // Without a project the folder is empty, and "bin" and "Databases" would then mean folders of
    // the current directory.
    if (!ws.projectOpen()) return reports;
    // Each folder is recovered on its own, so a report from one does not keep the others from
    // their turn. Folders with nothing to report add nothing to the result.
    for (const fs::path& folder : {ws.Project_Dir, binFolder(ws.Project_Dir), databasesFolder(ws.Project_Dir)}) {
        std::string report = recoverInterruptedCommit(folder);
        if (!report.empty()) reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace raduvaviri
