// Read_Frame_Rules: the compiled receive and transmit rules of bank2.bin.
#include "image/build_messages.h"
#include "image/image_builder.h"
#include "image/row_attributes.h"
#include "model/integer.h"

namespace raduvaviri {

namespace {

// Two full rule documents fill the compiled frames exactly.
static_assert(2 * Frame_Table_Rows <= Compiled_Frame_Count);

bool isY(const char* text) { return text && text[0] == 'Y' && text[1] == '\0'; }

// A row is compiled when Enable is absent or exactly "Y".
bool ruleEnabled(const RowAttributes& row) { return !row[Attr_Enable] || isY(row[Attr_Enable]); }

std::uint16_t positionOf(std::optional<std::int32_t> value) {
    return static_cast<std::uint16_t>(value.value_or(Frame_Record::Not_Mapped));
}

bool holdsAllPositions(const RowAttributes& row) {
    for (int a = Attr_Byte1; a <= Attr_Byte8; ++a) {
        if (!row[a]) return false;
    }
    return true;
}

// The identifier, the data length and the timing of a rule.
void compileHead(const RowAttributes& row, bool receive, const Row_Defaults& defaults, Frame_Record& r) {
    r = Frame_Record{};
    r.Cob_Id = static_cast<std::uint32_t>(row.integer(Attr_COBID).value_or(0));
    if (const char* type = row[Attr_CAN_Type]) {
        if (trimBlanks(type) == Type_29_Bits) r.Cob_Id |= Frame_Record::Extended_Id;
    } else if (defaults.Def_CAN_Type == 1) {
        r.Cob_Id |= Frame_Record::Extended_Id;
    }
    r.Dim = static_cast<std::uint8_t>(row.integer(Attr_Dim).value_or(8));

    if (receive) {
        if (const auto timeOut = row.integer(Attr_TimeOut)) {
            r.TimeOut_ms = static_cast<std::uint32_t>(*timeOut);
        } else if (isY(row[Attr_Delete])) {
            r.TimeOut_ms = static_cast<std::uint32_t>(defaults.Def_TimeOut_ms);
        }
        return;
    }
    r.Rule_Flags = Frame_Record::Flag_Transmit;
    const char* onChange = row[Attr_OnChange];
    if (onChange ? isY(onChange) : defaults.Def_How_Send == 0) r.Rule_Flags |= Frame_Record::Flag_On_Change;
    const char* onTimer = row[Attr_OnTimer];
    if (onTimer ? isY(onTimer) : defaults.Def_How_Send == 1) r.Rule_Flags |= Frame_Record::Flag_On_Timer;
    r.Period_ms = static_cast<std::uint32_t>(row.integer(Attr_Time).value_or(defaults.Def_Delay_Send));
}

// The positions of the bytes within the data length from the row's own attributes.
void ownPositions(const RowAttributes& row, Frame_Record& r) {
    for (int k = 1; k <= 8 && k <= r.Dim; ++k) {
        r.Byte_Pos[static_cast<std::size_t>(k - 1)] = positionOf(row.integer(Attr_Byte1 + k - 1));
    }
}

// The positions of the bytes within the data length from the info row; a byte
// it lacks stops the build. Without an info row nothing is mapped.
bool infoPositions(const InfoRowAttributes* info, const std::filesystem::path& infoPath, int rowNumber,
                   Frame_Record& r, std::string& error) {
    if (!info) return true;
    for (int k = 1; k <= 8 && k <= r.Dim; ++k) {
        if (!info->b(k)) {
            error = missingAttributeMessage(infoPath, rowNumber, infoAttributeName(k));
            return false;
        }
        r.Byte_Pos[static_cast<std::size_t>(k - 1)] = positionOf(info->integer(k));
    }
    return true;
}

// bank.bin takes every position from the info row, so a position that bank2.bin
// took from the frame row must be the same one. A position the info row lacks
// stops bank.bin with its own message and is not compared here.
bool positionsAgree(const RowAttributes& row, const InfoRowAttributes& info, const Frame_Record& r,
                    const std::filesystem::path& framePath, const std::filesystem::path& infoPath, int rowNumber,
                    std::string& error) {
    for (int k = 1; k <= 8 && k <= r.Dim; ++k) {
        if (!info.b(k)) continue;
        const std::uint16_t infoPosition = positionOf(info.integer(k));
        const std::uint16_t framePosition = r.Byte_Pos[static_cast<std::size_t>(k - 1)];
        if (framePosition == infoPosition) continue;
        error = positionMismatchMessage(framePath, rowNumber, k, {row[Attr_Byte1 + k - 1], framePosition}, infoPath,
                                        {info.b(k), infoPosition});
        return false;
    }
    return true;
}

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
        if (!ruleEnabled(row)) continue;
        const int rowNumber = static_cast<int>(i + 1);
        const InfoRowAttributes* infoRow = i < info.size() ? &info[i] : nullptr;

        Frame_Record& r = frames_[general_.Record_Count];
        compileHead(row, receive, defaults_, r);
        // A row that lacks any Byte attribute takes all its positions from its
        // info row, so only a row with all eight uses its own values.
        if (holdsAllPositions(row)) {
            ownPositions(row, r);
            if (infoRow && !positionsAgree(row, *infoRow, r, documents.path(frameDoc), documents.path(infoDoc),
                                           rowNumber, error)) {
                return false;
            }
        } else if (!infoPositions(infoRow, documents.path(infoDoc), rowNumber, r, error)) {
            return false;
        }
        ++general_.Record_Count;
    }
    return true;
}

}  // namespace raduvaviri
