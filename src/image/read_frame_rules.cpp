// Read_Frame_Rules: the compiled receive and transmit rules of bank2.bin.
#include <cstring>
#include <optional>

#include "image/build_messages.h"
#include "image/image_builder.h"
#include "image/row_attributes.h"
#include "model/integer.h"

namespace raduvaviri {

namespace {

// Two full rule documents fill the frame table exactly.
static_assert(2 * Max_Rule_Rows <= Frame_Table_Size);

std::optional<std::int32_t> integerOf(const char* text) {
    if (!text) return std::nullopt;
    return parseInteger(text);
}

bool isY(const char* text) { return text && text[0] == 'Y' && text[1] == '\0'; }

}  // namespace

bool ImageBuilder::Read_Frame_Rules(ProjectDocuments& documents, std::string& error) {
    general_.Record_Count = 0;
    return readRulePass(documents, true, error) && readRulePass(documents, false, error);
}

bool ImageBuilder::readRulePass(ProjectDocuments& documents, bool receive, std::string& error) {
    const ProjectDocument frameDoc = receive ? ProjectDocument::Receive_Frame : ProjectDocument::Send_Frame;
    const ProjectDocument infoDoc = receive ? ProjectDocument::Receive_Info : ProjectDocument::Send_Info;
    if (!documents.exists(frameDoc)) return true;
    pugi::xml_node root;
    if (!documents.root(frameDoc, root, error)) return false;
    pugi::xml_node infoRoot;
    if (documents.exists(infoDoc) && !documents.root(infoDoc, infoRoot, error)) return false;

    RowAttributes row;
    InfoRowAttributes info;
    // The info row with the same index as the rule row; null once the info document has no more rows.
    pugi::xml_node infoRow = firstRowElement(infoRoot);
    int rowNumber = 0;
    for (pugi::xml_node node = firstRowElement(root); node; node = nextRowElement(node), infoRow = nextRowElement(infoRow)) {
        ++rowNumber;
        row.read(node);
        // A row is compiled when Enable is absent or exactly "Y".
        if (row[Attr_Enable] && !isY(row[Attr_Enable])) continue;

        Frame_Record& r = frames_[general_.Record_Count];
        r.Cob_Id = static_cast<std::uint32_t>(integerOf(row[Attr_COBID]).value_or(0));
        if (const char* type = row[Attr_CAN_Type]) {
            if (trimBlanks(type) == "2.0B (29 bits)") r.Cob_Id |= Frame_Record::Extended_Id;
        } else if (defaults_.Def_CAN_Type == 1) {
            r.Cob_Id |= Frame_Record::Extended_Id;
        }
        r.Dim = static_cast<std::uint8_t>(integerOf(row[Attr_Dim]).value_or(8));

        if (receive) {
            if (const auto timeOut = integerOf(row[Attr_TimeOut])) {
                r.TimeOut_ms = static_cast<std::uint32_t>(*timeOut);
            } else if (isY(row[Attr_Delete])) {
                r.TimeOut_ms = static_cast<std::uint32_t>(defaults_.Def_TimeOut_ms);
            }
        } else {
            r.Rule_Flags = Frame_Record::Flag_Transmit;
            const char* onChange = row[Attr_OnChange];
            if (onChange ? isY(onChange) : defaults_.Def_How_Send == 0) r.Rule_Flags |= Frame_Record::Flag_On_Change;
            const char* onTimer = row[Attr_OnTimer];
            if (onTimer ? isY(onTimer) : defaults_.Def_How_Send == 1) r.Rule_Flags |= Frame_Record::Flag_On_Timer;
            r.Period_ms = static_cast<std::uint32_t>(integerOf(row[Attr_Time]).value_or(defaults_.Def_Delay_Send));
        }

        // A row that lacks any Byte attribute takes all eight positions from its info row.
        bool positionFallback = false;
        for (int k = 1; k <= 8; ++k) {
            std::uint16_t& pos = r.Byte_Pos[static_cast<std::size_t>(k - 1)];
            if (const char* text = row[Attr_Byte1 + k - 1]) {
                pos = static_cast<std::uint16_t>(integerOf(text).value_or(Frame_Record::Not_Mapped));
            } else {
                positionFallback = true;
            }
            if (k > r.Dim) pos = Frame_Record::Not_Mapped;
        }
        if (positionFallback) {
            if (!infoRow) {
                r.Byte_Pos.fill(Frame_Record::Not_Mapped);
            } else {
                info.read(infoRow);
                for (int k = 1; k <= 8; ++k) {
                    std::uint16_t& pos = r.Byte_Pos[static_cast<std::size_t>(k - 1)];
                    if (k > r.Dim) {
                        pos = Frame_Record::Not_Mapped;
                        continue;
                    }
                    const char* text = info.b(k);
                    if (!text) {
                        error = missingAttributeMessage(documents.path(infoDoc), rowNumber, infoAttributeName(k));
                        return false;
                    }
                    pos = static_cast<std::uint16_t>(integerOf(text).value_or(Frame_Record::Not_Mapped));
                }
            }
        }
        ++general_.Record_Count;
    }
    return true;
}

}  // namespace raduvaviri
