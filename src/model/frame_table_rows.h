#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/frame_table.h"

namespace raduvaviri {

// The row operations of the rule editors. Rows are numbered 1 to 512; a row
// number outside the table changes nothing.

// The data fields (all but N) of the last copied row, in column order.
using RowCopyBuffer = std::vector<std::string>;

// Rows row to 511 take the data fields of the row below; row 512 becomes
// empty, Enable included. True when the table changed.
bool deleteRow(FrameTable& table, int row);

// Rows 511 down to row give their data fields to the row below (row 512's are
// lost); row becomes empty, Enable included. True when the table changed.
bool insertRow(FrameTable& table, int row);

// The buffer is replaced by the data fields of row, whatever they hold.
bool copyRow(const FrameTable& table, int row, RowCopyBuffer& buffer);

enum class PasteOutcome {
    Pasted,
    NoRow,          // the row number is outside the table
    NothingCopied,  // no row was copied yet
    DoesNotFit,     // the buffer holds another number of fields than the table
    Declined,       // the row was in use and the overwrite was not confirmed
};

// Replaces the data fields of row by the buffer. copied tells whether a row
// was copied; confirmOverwrite is asked first when a field of the row other
// than the check boxes holds text.
PasteOutcome pasteRow(FrameTable& table, int row, bool copied, const RowCopyBuffer& buffer,
                      const std::function<bool()>& confirmOverwrite);

}  // namespace raduvaviri
