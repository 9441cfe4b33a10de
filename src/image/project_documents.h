#pragma once

#include <array>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

namespace raduvaviri {

struct Workspace;

// The five documents of a project, as the image builders read them.
enum class ProjectDocument { ParGen, Receive_Frame, Receive_Info, Send_Frame, Send_Info };

// Most rows a rule document may hold (the rule tables have 512 rows).
inline constexpr int Max_Rule_Rows = 512;

// The documents one build reads. Each document is loaded at most once, when a
// builder first asks for it, so bank.bin and bank2.bin are compiled from one
// reading of the files; a document nobody asks for is never parsed.
class ProjectDocuments {
public:
    // The document paths of the open project (File_ParGen and the four rule documents).
    explicit ProjectDocuments(const Workspace& ws);
    ProjectDocuments(const ProjectDocuments&) = delete;
    ProjectDocuments& operator=(const ProjectDocuments&) = delete;

    // Whether the document's file exists.
    bool exists(ProjectDocument which);

    // The document's root element (its first element), loading the document on
    // first use. False with a message naming the file when the document is not
    // well-formed, cannot be read, or is a rule document with more than
    // Max_Rule_Rows rows. A missing file is not asked for: check exists() first.
    bool root(ProjectDocument which, pugi::xml_node& out, std::string& error);

    const std::filesystem::path& path(ProjectDocument which) const;

private:
    enum class State { NotRead, Loaded, Failed };
    struct Slot {
        std::filesystem::path path;
        pugi::xml_document doc;
        State state = State::NotRead;
        std::string error;
    };
    Slot& slot(ProjectDocument which) { return slots_[static_cast<std::size_t>(which)]; }

    std::array<Slot, 5> slots_;
};

}  // namespace raduvaviri
