/*
 * Turns the enabled rules of a frame table into tags. Each rule's identifier is looked up in the
 * databases, each signal of the message found is split into frame bytes by signalByteBits, and the
 * row's positions map those bytes into the DeviceNet area. Tags and warnings gather in one TagList
 * that is handed from call to call, so the order of the calls is the order of the output.
 */
#include "can/tag_list.h"

#include <cstdio>

#include "can/signal_layout.h"
#include "model/frame_analysis.h"
#include "model/frame_table.h"
#include "model/integer.h"

namespace raduvaviri::can {

namespace {

std::string identifierText(const RuleIdentifier& id) {
    // Holds the longest text, 0x and eight digits, with its terminator. The padding tells the
    // formats apart: identifier 5 gives 0x005 with 11 bits and 0x00000005 with 29.
    char text[16];
    std::snprintf(text, sizeof text, id.extended ? "0x%08X" : "0x%03X", static_cast<unsigned>(id.id));
    return text;
}

Tag tagOf(const DbcSignal& s, const DbcMessage& m, const ProjectDatabase& db, const RuleIdentifier& id,
          FrameTableKind kind, int row, const std::array<int, 8>& positions) {
    Tag t;
    t.signal = s.name;
    t.message = m.name;
    t.database = db.fileName;
    t.cobId = id.id;
    t.extended = id.extended;
    t.kind = kind;
    t.row = row;
    t.length = s.length;
    t.byteOrder = s.byteOrder;
    t.isSigned = s.isSigned;
    t.valueType = s.valueType;
    t.factor = s.factor;
    t.offset = s.offset;
    t.minimum = s.minimum;
    t.maximum = s.maximum;
    t.unit = s.unit;
    t.comment = s.comment;
    t.multiplexer = s.multiplexerValue;
    const std::vector<SignalByteBits> bytes = signalByteBits(s);
    bool whole = !bytes.empty();
    for (const SignalByteBits& b : bytes) {
        // A row maps eight frame bytes; a signal byte beyond them, possible in a CAN FD frame,
        // counts as unmapped.
        const int position = b.frameByte < positions.size() ? positions[b.frameByte] : -1;
        t.pieces.push_back({position, b.firstBit, b.bits});
        // Consecutive in the signal's byte order: each frame byte's position
        // lies as far from the first byte's as the frame byte does.
        if (position < 0 || position - static_cast<int>(b.frameByte) !=
                                t.pieces.front().position - static_cast<int>(bytes.front().frameByte)) {
            // Frame bytes 2 and 3 on positions 10 and 11 are both 8 away, so the signal stays
            // whole; on 10 and 12 the distances are 8 and 9. The first piece is compared with
            // itself and can fail only by having no position.
            whole = false;
        }
    }
    t.whole = whole;
    // If the least significant piece is unmapped, position and bit both stay -1, even when later
    // pieces have positions.
    if (!t.pieces.empty() && t.pieces.front().position >= 0) {
        t.position = t.pieces.front().position;
        t.bit = static_cast<int>(t.pieces.front().firstBit);
    }
    return t;
}

std::string pieceWarning(const Tag& t, const RuleIdentifier& id) {
    bool unmapped = false;
    for (const TagPiece& p : t.pieces) unmapped = unmapped || p.position < 0;
    std::string text = std::string(areaName(t.kind)) + ", row " + std::to_string(t.row) + " (COB-ID " +
                       identifierText(id) + "): signal " + t.signal + " of message " + t.message;
    if (t.pieces.empty()) return text + " has no bits in a frame; it is listed without a position";
    return text + (unmapped ? " lies partly or wholly on frame bytes that go to no DeviceNet position"
                            : " lies on DeviceNet positions that do not follow its byte order") +
           "; it is listed in pieces";
}

}  // namespace

const char* areaName(FrameTableKind kind) { return kind == FrameTableKind::Receive ? "Net_Out" : "Net_In"; }

std::optional<RuleIdentifier> ruleIdentifier(const FrameTable& table, int row) {
    // The range check comes first so that ruleEnabled is asked only about rows of the list, which
    // count from 1.
    if (row < 1 || row > table.rowListLength() || !table.ruleEnabled(row)) return std::nullopt;
    const std::optional<std::int32_t> id = parseInteger(table.row(row)[RuleField::CobID]);
    const bool extended = !table.ruleUses11Bits(row);
    // Negative values are refused before the cast to unsigned, which would turn them into huge
    // identifiers.
    if (!id || *id < 0 || *id > (extended ? Max_Cob_Id_29 : Max_Cob_Id_11)) return std::nullopt;
    return RuleIdentifier{static_cast<std::uint32_t>(*id), extended};
}

void appendTags(TagList& list, const FrameTable& table, const FrameAnalysis& analysis, const ProjectDatabases& dbs) {
    for (int row = 1; row <= table.rowListLength(); ++row) {
        const std::optional<RuleIdentifier> id = ruleIdentifier(table, row);
        // A row without a usable identifier, or whose message no database has, is passed over
        // without a warning.
        if (!id) continue;
        const FoundMessage found = findMessage(dbs, id->id, id->extended);
        if (!found.message) continue;
        const std::array<int, 8> positions = analysis.rowPositions(row);
        for (const DbcSignal& s : found.message->signals) {
            Tag t = tagOf(s, *found.message, *found.database, *id, table.kind(), row, positions);
            // The warning is built from the tag, so it must come before the tag is moved into the
            // list.
            if (!t.whole) list.warnings.push_back(pieceWarning(t, *id));
            list.tags.push_back(std::move(t));
        }
    }
}

TagList tableTagList(const FrameTable& table, const FrameAnalysis& analysis, const ProjectDatabases& dbs) {
    TagList list;
    list.warnings = dbs.warnings;
    appendTags(list, table, analysis, dbs);
    return list;
}

TagList projectTagList(const FrameTable& receive, const FrameAnalysis& receiveAnalysis, const FrameTable& transmit,
                       const FrameAnalysis& transmitAnalysis, const ProjectDatabases& dbs) {
    TagList list = tableTagList(receive, receiveAnalysis, dbs);
    appendTags(list, transmit, transmitAnalysis, dbs);
    return list;
}

}  // namespace raduvaviri::can
