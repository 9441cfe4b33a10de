#pragma once

// Writes a CAN database as a DBC file, in the syntax bus analysers and
// canmatrix read.

#include <string>

#include "can/dbc_database.h"

namespace raduvaviri::can {

// The attribute that holds a message's cycle time in milliseconds.
inline constexpr const char* Cycle_Time_Attribute = "GenMsgCycleTime";

// The file's text (UTF-8, lines ended by LF): the nodes, the messages with
// their signals (multiplexing included, SG_MUL_VAL_ for signals with ranges),
// the comments of the network, nodes, messages and signals, the value
// descriptions, each message's cycle time when it has one (GenMsgCycleTime,
// defined with default 0) and SIG_VALTYPE_ for float and double signals.
// Other attributes, value tables and signal groups are not written. Names are
// written as they are: they must be DBC identifiers. In quoted texts '"' and
// '\' are written as \" and \\.
std::string dbcText(const DbcDatabase& database);

}  // namespace raduvaviri::can
