#include "image/project_documents.h"

#include <system_error>

#include "image/text_join.h"
#include "model/file_set.h"
#include "model/workspace.h"
#include "model/xml_document.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

ProjectDocuments::ProjectDocuments(const Workspace& ws) { open(ws); }

void ProjectDocuments::close() {
    for (Slot& s : slots_) {
        s.doc.reset();
        s.state = State::NotRead;
        s.error.clear();
        s.rules.clear();
        s.info.clear();
    }
}

void ProjectDocuments::open(const Workspace& ws) {
    close();
    // A save cut short may have a document under its backup name: the build
    // asks whether documents exist before it reads any, so the folder is put
    // right first.
    if (ws.projectOpen()) recoverInterruptedCommit(ws.Project_Dir);
    // The row tables are allocated once, at their full size.
    for (ProjectDocument d : {ProjectDocument::Receive_Frame, ProjectDocument::Send_Frame}) {
        slot(d).rules.reserve(Frame_Table_Rows);
    }
    for (ProjectDocument d : {ProjectDocument::Receive_Info, ProjectDocument::Send_Info}) {
        slot(d).info.reserve(Frame_Table_Rows);
    }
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
    // A link whose file is gone is there all the same: reading it says why it cannot be read.
    return !s.path.empty() && std::filesystem::exists(std::filesystem::symlink_status(s.path, ec));
}

void ProjectDocuments::load(ProjectDocument which, Slot& s) {
    const XmlLoadResult loaded = loadXmlFile(s.doc, s.path);
    if (!loaded) {
        s.state = State::Failed;
        s.error = loaded.message;
        return;
    }
    s.state = State::Loaded;
    const bool ruleDocument = which == ProjectDocument::Receive_Frame || which == ProjectDocument::Send_Frame;
    const bool infoDocument = which == ProjectDocument::Receive_Info || which == ProjectDocument::Send_Info;
    if (!ruleDocument && !infoDocument) return;

    // One pass: each row element is read as it is counted; rows of an info
    // document beyond Frame_Table_Rows are counted no further, as no rule row reaches them.
    int rows = 0;
    for (pugi::xml_node row = firstRowElement(documentRoot(s.doc)); row; row = nextRowElement(row)) {
        if (rows == Frame_Table_Rows) {
            if (infoDocument) break;
            s.state = State::Failed;
            for (; row; row = nextRowElement(row)) ++rows;
            s.error = join("\"", pathText(s.path), "\" holds ", std::to_string(rows),
                           " rows; a rule document holds at most ", std::to_string(Frame_Table_Rows));
            s.rules.clear();
            s.doc.reset();
            return;
        }
        ++rows;
        if (ruleDocument) {
            s.rules.emplace_back().read(row);
        } else {
            s.info.emplace_back().read(row);
        }
    }
}

bool ProjectDocuments::root(ProjectDocument which, pugi::xml_node& out, std::string& error) {
    Slot& s = slot(which);
    if (s.state == State::NotRead) load(which, s);
    if (s.state == State::Failed) {
        error = s.error;
        out = pugi::xml_node();
        return false;
    }
    out = documentRoot(s.doc);
    return true;
}

bool ProjectDocuments::ruleRows(ProjectDocument which, std::span<const RowAttributes>& out, std::string& error) {
    pugi::xml_node root;
    if (!this->root(which, root, error)) return false;
    out = slot(which).rules;
    return true;
}

bool ProjectDocuments::infoRows(ProjectDocument which, std::span<const InfoRowAttributes>& out, std::string& error) {
    pugi::xml_node root;
    if (!this->root(which, root, error)) return false;
    out = slot(which).info;
    return true;
}

}  // namespace raduvaviri
