#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/frame_table.h"

namespace raduvaviri {

class TextTable;

enum class FindingLevel : std::uint8_t { None, Warning, Error };

enum class FindingKind : std::uint8_t {
    CheckFailure,      // a field Controllo_dati refuses (an error)
    DuplicateCobId,    // the same COB-ID and identifier length as another enabled rule
    PositionConflict,  // receive: another frame byte writes the same DeviceNet position
    ByteBeyondLength,  // a position given for a byte beyond the Dimension: never used
};

// One problem of one cell; FrameAnalysis::message gives its text.
struct Finding {
    int row = 0;    // 1 to 512
    int field = 0;  // the field of the cell
    FindingKind kind = FindingKind::CheckFailure;
    FindingLevel level = FindingLevel::Error;
    int byte = 0;       // PositionConflict, ByteBeyondLength: the frame byte (1 to 8) of the cell
    int otherRow = 0;   // DuplicateCobId, PositionConflict: the rule it collides with
    int otherByte = 0;  // PositionConflict: that rule's frame byte (1 to 8)
    int position = -1;  // PositionConflict: the DeviceNet position
    int checkMessage = -1;  // CheckFailure: index of Controllo_dati's message

    // The same problem, its message aside.
    bool sameAs(const Finding& o) const {
        return row == o.row && field == o.field && kind == o.kind && level == o.level && byte == o.byte &&
               otherRow == o.otherRow && otherByte == o.otherByte && position == o.position;
    }
};

// A frame byte (1 to 8) of a rule that maps to a DeviceNet position.
struct ByteUse {
    std::uint16_t row = 0;
    std::uint8_t byte = 0;
    friend bool operator==(const ByteUse&, const ByteUse&) = default;
};

// What live validation knows of a table: every field Controllo_dati would
// refuse in the row list's enabled rules (not only the first), the warnings the
// check does not give, the rows a save leaves out, and the DeviceNet data area
// of the table (MAX_Byte bytes: Net_Out written by the receive rules, Net_In
// read by the transmit rules) with the frame bytes mapped to each position.
class FrameAnalysis {
public:
    FrameAnalysis() = default;
    // The texts compose the messages, when asked for: they must outlive the analysis.
    FrameAnalysis(const FrameTable& table, const TextTable& texts);

    // The message of a finding: Controllo_dati's for a field it refuses, or
    // "Warning row " and the row joined to the warning's texts and numbers.
    // Composed when asked for, as a full table can hold thousands of warnings.
    std::string message(const Finding& finding) const;

    FrameTableKind kind() const { return kind_; }
    int rowListLength() const { return rowListLength_; }

    // Every finding, by row and then by field; at most one per cell.
    const std::vector<Finding>& findings() const { return findings_; }
    const Finding* cellFinding(int row, int field) const;
    FindingLevel cellLevel(int row, int field) const;
    // The worst level of a row's cells.
    FindingLevel rowLevel(int row) const;
    // A row after the first empty CobID that holds something: a save leaves it out.
    bool rowNotSaved(int row) const;
    int errorCount() const { return errors_; }
    int warningCount() const { return static_cast<int>(findings_.size()) - errors_; }

    // The cell of the first finding after (row, field) in reading order,
    // wrapping after the last; nothing without findings.
    std::optional<std::pair<int, int>> nextFinding(int row, int field) const;

    // Positions 0 to areaSize() - 1: MAX_Byte, none when it is not positive,
    // and at most the 65535 positions a byte field can name.
    int areaSize() const { return static_cast<int>(positionStart_.empty() ? 0 : positionStart_.size() - 1); }
    // The frame bytes mapped to a position, by row and byte.
    std::span<const ByteUse> positionUses(int position) const;
    // Receive only: two or more frame bytes write the position.
    bool positionConflict(int position) const;
    int usedPositions() const { return used_; }
    int freePositions() const { return areaSize() - used_; }
    int conflictPositions() const { return conflicts_; }
    // The positions the frame bytes of a row map to, by byte (-1: none).
    std::array<int, 8> rowPositions(int row) const;

private:
    static std::size_t cellIndex(int row, int field) {
        return static_cast<std::size_t>(row) * (Max_Frame_Fields + 1) + static_cast<std::size_t>(field);
    }

    // A rule's identifier that passed the check: COB-ID * 2 + 1 for 11 bits, and its row.
    struct Identifier {
        std::int64_t key;
        int row;
    };
    // The steps of the analysis, in the order the constructor takes them.
    void gatherRules(const FrameTable& table, int area, std::vector<Identifier>& identifiers,
                     std::vector<std::int32_t>& counts);
    void indexPositions(int area, const std::vector<std::int32_t>& counts);
    void findPositionConflicts(int area);
    void findDuplicateIdentifiers(std::vector<Identifier>& identifiers);
    void orderFindings();

    FrameTableKind kind_ = FrameTableKind::Receive;
    const TextTable* texts_ = nullptr;
    std::vector<std::string> checkMessages_;
    int rowListLength_ = 0;
    std::vector<Finding> findings_;
    std::vector<std::int32_t> cellFindingIndex_;  // by cellIndex, -1 for none
    std::vector<FindingLevel> rowLevels_;          // by row (index 0 unused)
    std::vector<bool> notSaved_;                   // by row
    int errors_ = 0;
    std::vector<std::int32_t> positionStart_;      // uses of p: uses_[start[p], start[p + 1])
    std::vector<ByteUse> uses_;
    std::vector<std::array<std::int32_t, 8>> rowPositions_;  // by row
    int used_ = 0;
    int conflicts_ = 0;
};

}  // namespace raduvaviri
