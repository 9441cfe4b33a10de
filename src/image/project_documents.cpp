#include "image/project_documents.h"

#include <system_error>

#include "model/atomic_file.h"
#include "model/workspace.h"
#include "model/xml_document.h"

namespace raduvaviri {

ProjectDocuments::ProjectDocuments(const Workspace& ws) {
    slot(ProjectDocument::ParGen).path = ws.File_ParGen;
    slot(ProjectDocument::Receive_Frame).path = ws.File_Receive_Frame;
    slot(ProjectDocument::Receive_Info).path = ws.File_Receive_Info;
    slot(ProjectDocument::Send_Frame).path = ws.File_Send_Frame;
    slot(ProjectDocument::Send_Info).path = ws.File_Send_Info;
}

const std::filesystem::path& ProjectDocuments::path(ProjectDocument which) const {
    return slots_[static_cast<std::size_t>(which)].path;
}

bool ProjectDocuments::exists(ProjectDocument which) {
    Slot& s = slot(which);
    if (s.state != State::NotRead) return true;
    std::error_code ec;
    return !s.path.empty() && std::filesystem::exists(s.path, ec);
}

bool ProjectDocuments::root(ProjectDocument which, pugi::xml_node& out, std::string& error) {
    Slot& s = slot(which);
    if (s.state == State::NotRead) {
        const XmlLoadResult loaded = loadXmlFile(s.doc, s.path);
        if (!loaded) {
            s.state = State::Failed;
            s.error = loaded.message;
        } else {
            s.state = State::Loaded;
            if (which == ProjectDocument::Receive_Frame || which == ProjectDocument::Send_Frame) {
                int rows = 0;
                for (pugi::xml_node row = documentRoot(s.doc).first_child(); row; row = row.next_sibling()) {
                    if (row.type() == pugi::node_element) ++rows;
                }
                if (rows > Max_Rule_Rows) {
                    s.state = State::Failed;
                    s.error = "\"" + pathText(s.path) + "\" holds " + std::to_string(rows) +
                              " rows; a rule document holds at most " + std::to_string(Max_Rule_Rows);
                    s.doc.reset();
                }
            }
        }
    }
    if (s.state == State::Failed) {
        error = s.error;
        out = pugi::xml_node();
        return false;
    }
    out = documentRoot(s.doc);
    return true;
}

}  // namespace raduvaviri
