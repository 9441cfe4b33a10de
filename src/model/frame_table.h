#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/check_result.h"
#include "model/file_set.h"
#include "model/frame_layout.h"
#include "model/frame_row.h"
#include "model/general_parameter_table.h"
#include "model/load_result.h"

namespace raduvaviri {

class TextTable;
struct Workspace;

// The values of ParGen.xml that shape a table, read at every load. A
// default-constructed context holds the values used when ParGen.xml does not exist.
static_assert(generalElement(GeneralField::Net_In).withoutDocument ==
                  generalElement(GeneralField::Net_Out).withoutDocument,
              "one MAX_Byte default serves both tables");
struct FrameTableContext {
    std::int32_t Hard_Type = generalElement(GeneralField::Hardware_Type).withoutDocument;
    // 0: 11-bit identifiers, otherwise 29-bit
    std::int32_t CAN_Type = generalElement(GeneralField::CAN_Type).withoutDocument;
    std::int32_t TimeOut = Rule_TimeOut_Data_Default;  // receive: TimeOut_Data, seconds
    // receive: Net_Out, transmit: Net_In
    std::int32_t MAX_Byte = generalElement(GeneralField::Net_In).withoutDocument;
    // transmit: How_Send, 0 on data change, 1 on timer
    std::int32_t Send_Type = generalElement(GeneralField::How_Send).withoutDocument;
    // transmit: Delay_Send, milliseconds
    std::int32_t Send_Time = generalElement(GeneralField::Delay_Send).withoutDocument;

    friend bool operator==(const FrameTableContext&, const FrameTableContext&) = default;
};

// A receive or transmit rule table: always 512 rows (row 1 first) and the context.
class FrameTable {
public:
    explicit FrameTable(FrameTableKind kind = FrameTableKind::Receive);

    FrameTableKind kind() const { return kind_; }
    int fieldCount() const { return raduvaviri::fieldCount(kind_); }

    // Every row reset (Enable "Y", other fields empty), the kind set, the context kept.
    void reset(FrameTableKind kind);

    // Row by number, 1 to 512.
    FrameRow& row(int number) { return rows_[static_cast<std::size_t>(number - 1)]; }
    const FrameRow& row(int number) const { return rows_[static_cast<std::size_t>(number - 1)]; }
    std::span<FrameRow> rows() { return rows_; }
    std::span<const FrameRow> rows() const { return rows_; }

    // The rules: rows from 1 up to, not including, the first row whose CobID is
    // empty after trimming. Only these are checked and saved.
    int rowListLength() const;

    // The rows after the first empty CobID that hold something (a field other
    // than Enable that is not blank): a save leaves them out. A reset, cleared
    // or deleted-into row does not count, whatever its Enable.
    int rowsLeftOut() const;

    // Whether a row holds a field other than Enable that is not blank.
    bool rowHoldsSomething(int number) const;

    // A rule is enabled when its Enable field, trimmed and in upper case, is "Y".
    bool ruleEnabled(int number) const;

    // Whether a rule uses 11-bit identifiers: by its Type field when Hard_Type
    // is not 0, else by CAN_Type. The image builder flags a frame as 29-bit only
    // for exactly Type_29_Bits after trimming, so any other Type, blank
    // included, is checked as the 11-bit frame it will become.
    bool ruleUses11Bits(int number) const;

    FrameTableContext context;

    // The number of row elements of the frame document the table was loaded
    // from (0 when there was none). Above Frame_Table_Rows the rows past the
    // table were not loaded and a save would drop them.
    int documentRows = 0;
    bool holdsFewerRowsThanDocument() const { return documentRows > Frame_Table_Rows; }

    // Equal rules and context; where the table was loaded from does not count.
    friend bool operator==(const FrameTable& a, const FrameTable& b) {
        return a.kind_ == b.kind_ && a.context == b.context && a.rows_ == b.rows_;
    }

private:
    FrameTableKind kind_;
    std::vector<FrameRow> rows_;
};

// The three documents a table is read from; the table writes the last two.
struct FrameTablePaths {
    std::filesystem::path parGen;
    std::filesystem::path frame;
    std::filesystem::path info;
};

// The open project's paths for a table kind.
FrameTablePaths frameTablePaths(const Workspace& ws, FrameTableKind kind);

// Resets the table to the kind and reads the context from ParGen.xml, the rules
// from the frame document and, when a row lacks a byte attribute, the byte
// mapping from the info document. Missing files and attributes give defaults.
// A document that is not well-formed or cannot be read is taken as missing and
// reported (the first such document), so that the caller can refuse to edit.
LoadResult Load_Frame_Table(FrameTable& table, FrameTableKind kind, const FrameTablePaths& paths);

// The check before saving: the first failing rule field, with its message
// composed from the text table. Disabled rules are exempt.
CheckResult Controllo_dati(const FrameTable& table, const TextTable& texts);

// The check of one rule, enabled or not (Controllo_dati skips disabled ones):
// every failing field in the check's order, each with the message
// Controllo_dati gives for it; visit returns false to stop there. A Dimension
// that fails leaves the bytes unjudged, as their number is not known.
void checkRuleFields(const FrameTable& table, int row, const TextTable& texts,
                     const std::function<bool(const CheckResult&)>& visit);

// The frame document and the info document exactly as saved.
std::string frameDocumentText(const FrameTable& table);
std::string infoDocumentText(const FrameTable& table);

// Writes the frame document and then the info document, each replacing its
// file atomically. Both are written in full before either file is replaced, so
// a failed write leaves both previous files intact. False with the file
// system's reason on failure.
bool Save_Frame_Table(const FrameTable& table, const FrameTablePaths& paths, std::string& error);

// Save_Frame_Table with further files replaced in the same commit (an
// imported database's copy): all of them, or none.
bool Save_Frame_Table(const FrameTable& table, const FrameTablePaths& paths, std::span<const FileSetEntry> alongside,
                      std::string& error);

}  // namespace raduvaviri
