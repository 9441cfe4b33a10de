#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "image/row_attributes.h"
#include "model/frame_layout.h"

namespace raduvaviri {

struct Workspace;

// The five documents of a project, as the image builders read them.
enum class ProjectDocument { ParGen, Receive_Frame, Receive_Info, Send_Frame, Send_Info };

// The documents one build reads. Each document is loaded at most once, when a
// builder first asks for it, and the attributes of its rows are looked up in
// one pass, so bank.bin and bank2.bin are compiled from one reading of the
// files; a document nobody asks for is never parsed.
class ProjectDocuments {
public:
    ProjectDocuments() = default;
    // The document paths of the open project (File_ParGen and the four rule documents).
    explicit ProjectDocuments(const Workspace& ws);

    // Starts over with the documents of a project, after finishing or undoing a
    // save that was cut short in its folder: nothing read yet. The row
    // tables keep their storage, so a builder that keeps this object allocates
    // them once.
    void open(const Workspace& ws);
    // Lets go of the documents read; the row tables keep their storage.
    void close();
    ProjectDocuments(const ProjectDocuments&) = delete;
    ProjectDocuments& operator=(const ProjectDocuments&) = delete;

    // Whether the document's file exists.
    bool exists(ProjectDocument which);

    // The document's root element (its first element), loading the document on
    // first use. False with a message naming the file when the document is not
    // well-formed, cannot be read, or is a rule document with more rows than a
    // rule table (Frame_Table_Rows). A missing file is not asked for: check exists() first.
    bool root(ProjectDocument which, pugi::xml_node& out, std::string& error);

    // The rows of Receive_Frame.xml or Send_Frame.xml, row 1 first (root() for the rest).
    bool ruleRows(ProjectDocument which, std::span<const RowAttributes>& out, std::string& error);

    // The rows of Receive_Info.xml or Send_Info.xml, at most the first
    // Frame_Table_Rows: no rule row has an info row beyond them.
    bool infoRows(ProjectDocument which, std::span<const InfoRowAttributes>& out, std::string& error);

    const std::filesystem::path& path(ProjectDocument which) const;

private:
    enum class State { NotRead, Loaded, Failed };
    struct Slot {
        std::filesystem::path path;
        pugi::xml_document doc;
        State state = State::NotRead;
        std::string error;
        std::vector<RowAttributes> rules;
        std::vector<InfoRowAttributes> info;
    };
    Slot& slot(ProjectDocument which) { return slots_[static_cast<std::size_t>(which)]; }
    void load(ProjectDocument which, Slot& s);

    std::array<Slot, 5> slots_;
};

}  // namespace raduvaviri
