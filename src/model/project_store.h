#pragma once

#include <string>
#include <vector>

#include "model/workspace.h"

namespace raduvaviri {

class TextTable;

// Why a new project was or was not created.
enum class ProjectCreation {
    Created,
    EmptyName,     // nothing typed
    UnsafeName,    // a name that cannot be a folder inside PROJECTS everywhere
    FolderExists,  // a project folder of that name, letter case ignored
    NameTaken,     // something other than a folder holds that name
    CannotCreate,  // the file system refused the folder
};

struct CreateProjectResult {
    ProjectCreation status = ProjectCreation::Created;
    std::string message;  // for the user; empty when createProject created it
    bool created() const { return status == ProjectCreation::Created; }
};

// Whether createProject would take the name: Created when it is free, else
// the refusal createProject gives, with its message. Nothing is created.
CreateProjectResult checkNewProjectName(const Workspace& ws, const TextTable& texts, const std::string& name);

// Creates PROJECTS/<name> with its bin folder and makes it the open project
// (projectname, Project_Dir and the document paths). The name is taken as
// typed, not trimmed. A name is refused, creating nothing, when it is empty,
// not a safe project name, or already names an entry of PROJECTS in any letter
// case, so that project folders stay unique when they move between Windows
// and Linux. A bin folder that cannot be made is not reported: the project
// opens, and writing the images will say what is wrong.
CreateProjectResult createProject(Workspace& ws, const TextTable& texts, const std::string& name);

// The project folders of PROJECTS by name, sorted by their case-folded names
// and, where those are equal, by the names themselves: "alpha", "Plant_A",
// "plant_a", "Plant_B", "Zeta" on every system. Names that are not valid UTF-8 are left out, as they could not be
// opened again by their text. Empty when PROJECTS cannot be listed.
std::vector<std::string> listProjects(const Workspace& ws);

// The index of the first name equal to name without regard to letter case; -1 when none.
int findProject(const std::vector<std::string>& projects, const std::string& name);

// The folder name of the open project when it lies inside PROJECTS; empty otherwise.
std::string openProjectFolderName(const Workspace& ws);

// Makes the project of that name the open one; an empty name closes the open project.
void openProject(Workspace& ws, const std::string& name);

// Finishes or undoes a save cut short in the open project's folder, its bin
// folder and its Databases folder (each the folder of a set of files replaced
// together, an import's database copy with the rule table); the texts
// name each journal that was left alone, as recoverInterruptedCommit says it.
std::vector<std::string> recoverProjectFolders(const Workspace& ws);

}  // namespace raduvaviri
