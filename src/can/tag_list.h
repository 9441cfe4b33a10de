#pragma once

// The PLC's tag list: where each signal of the CAN databases lands in the
// DeviceNet data area, through the project's rule tables.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "can/dbc_database.h"
#include "can/project_databases.h"
#include "model/frame_layout.h"

namespace raduvaviri {
class FrameAnalysis;
class FrameTable;
}  // namespace raduvaviri

namespace raduvaviri::can {

// The bits of a signal in one DeviceNet byte; position -1 where its frame
// byte goes to no position.
struct TagPiece {
    int position = -1;
    std::uint32_t firstBit = 0;
    std::uint32_t bits = 0;
    friend bool operator==(const TagPiece&, const TagPiece&) = default;
};

// One signal of a message that a rule carries.
struct Tag {
    std::string signal;
    std::string message;
    std::string database;  // the file it is in
    std::uint32_t cobId = 0;
    bool extended = false;
    FrameTableKind kind = FrameTableKind::Receive;  // Net_Out for receive rules, Net_In for transmit rules
    int row = 0;                                    // the rule's
    // Of the least significant bit; -1 when its frame byte goes to no position.
    int position = -1;
    int bit = -1;
    std::uint32_t length = 0;
    ByteOrder byteOrder = ByteOrder::Intel;
    bool isSigned = false;
    SignalValueType valueType = SignalValueType::Integer;
    double factor = 1;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;
    std::string unit;
    std::string comment;
    std::optional<std::uint64_t> multiplexer;  // the value of its multiplexer that selects it
    // One a DeviceNet byte, least significant first.
    std::vector<TagPiece> pieces;
    // Every piece on a position, the positions following the frame bytes in
    // the signal's byte order: the PLC reads it whole from position and bit.
    bool whole = false;
};

struct TagList {
    std::vector<Tag> tags;
    std::vector<std::string> warnings;
};

// The area a table's rules fill: "Net_Out" for the receive rules, "Net_In" for the transmit rules.
const char* areaName(FrameTableKind kind);

// The identifier of an enabled rule of the row list whose COB-ID passes the
// check, with its length; nothing for any other row.
struct RuleIdentifier {
    std::uint32_t id = 0;
    bool extended = false;
};
std::optional<RuleIdentifier> ruleIdentifier(const FrameTable& table, int row);

// The tags of a table's rules, rule by rule in row order and each message's
// signals in the database's order, with a warning for each signal given in
// pieces (not consecutive, or partly on no position).
void appendTags(TagList& list, const FrameTable& table, const FrameAnalysis& analysis, const ProjectDatabases& dbs);

// One table's tags, after the databases' warnings.
TagList tableTagList(const FrameTable& table, const FrameAnalysis& analysis, const ProjectDatabases& dbs);

// The receive rules' tags, then the transmit rules', after the databases' warnings.
TagList projectTagList(const FrameTable& receive, const FrameAnalysis& receiveAnalysis, const FrameTable& transmit,
                       const FrameAnalysis& transmitAnalysis, const ProjectDatabases& dbs);

}  // namespace raduvaviri::can
