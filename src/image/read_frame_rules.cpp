// Read_Frame_Rules: the compiled receive and transmit rules of bank2.bin.
#include "image/build_messages.h"
#include "image/image_builder.h"
#include "image/row_attributes.h"
#include "model/integer.h"

namespace raduvaviri {

namespace {

// Two full rule documents fill the frame table exactly.
static_assert(2 * Max_Rule_Rows <= Frame_Table_Size);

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
    std::span<const RowAttributes> rows;
    if (!documents.ruleRows(frameDoc, rows, error)) return false;
    std::span<const InfoRowAttributes> info;  // empty without an info document
    if (documents.exists(infoDoc) && !documents.infoRows(infoDoc, info, error)) return false;

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowAttributes& row = rows[i];
        // A row is compiled when Enable is absent or exactly "Y".
        if (row[Attr_Enable] && !isY(row[Attr_Enable])) continue;

        Frame_Record& r = frames_[general_.Record_Count];
        r.Cob_Id = static_cast<std::uint32_t>(row.integer(Attr_COBID).value_or(0));
        if (const char* type = row[Attr_CAN_Type]) {
            if (trimBlanks(type) == "2.0B (29 bits)") r.Cob_Id |= Frame_Record::Extended_Id;
        } else if (defaults_.Def_CAN_Type == 1) {
            r.Cob_Id |= Frame_Record::Extended_Id;
        }
        r.Dim = static_cast<std::uint8_t>(row.integer(Attr_Dim).value_or(8));

        if (receive) {
            if (const auto timeOut = row.integer(Attr_TimeOut)) {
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
            r.Period_ms = static_cast<std::uint32_t>(row.integer(Attr_Time).value_or(defaults_.Def_Delay_Send));
        }

        // A row that lacks any Byte attribute takes all eight positions from its
        // info row. The switch starts off for every row, so a row with all
        // eight attributes always uses its own values.
        bool positionFallback = false;
        for (int k = 1; k <= 8; ++k) {
            std::uint16_t& pos = r.Byte_Pos[static_cast<std::size_t>(k - 1)];
            if (row[Attr_Byte1 + k - 1]) {
                pos = static_cast<std::uint16_t>(row.integer(Attr_Byte1 + k - 1).value_or(Frame_Record::Not_Mapped));
            } else {
                positionFallback = true;
            }
            if (k > r.Dim) pos = Frame_Record::Not_Mapped;
        }
        if (positionFallback) {
            if (i >= info.size()) {
                r.Byte_Pos.fill(Frame_Record::Not_Mapped);
            } else {
                for (int k = 1; k <= 8; ++k) {
                    std::uint16_t& pos = r.Byte_Pos[static_cast<std::size_t>(k - 1)];
                    if (k > r.Dim) {
                        pos = Frame_Record::Not_Mapped;
                        continue;
                    }
                    if (!info[i].b(k)) {
                        error = missingAttributeMessage(documents.path(infoDoc), static_cast<int>(i + 1),
                                                        infoAttributeName(k));
                        return false;
                    }
                    pos = static_cast<std::uint16_t>(info[i].integer(k).value_or(Frame_Record::Not_Mapped));
                }
            }
        }
        ++general_.Record_Count;
    }
    return true;
}

}  // namespace raduvaviri
