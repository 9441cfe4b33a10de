#pragma once

// The converter's own CAN database: what it receives and sends on the bus,
// for a bus analyser to decode its traffic.

#include <string>
#include <string_view>
#include <vector>

#include "can/dbc_database.h"
#include "can/project_databases.h"

namespace raduvaviri {
class FrameAnalysis;
class FrameTable;
}  // namespace raduvaviri

namespace raduvaviri::can {

struct ConverterDatabase {
    DbcDatabase database;
    // The databases' own warnings, then rules left out (a Dimension that is
    // not 1 to 8, an identifier already given) and messages whose length is
    // not the rule's.
    std::vector<std::string> warnings;
};

// The name of the converter's node: its software code.
std::string_view converterNodeName();

// One node for the converter, then every node the messages name. Every
// enabled receive rule becomes a message the converter receives, every
// enabled transmit rule one it sends (its cycle time when it is sent on timer,
// by the rule's OnTimer and Time with Hard_Type 1, else by the general
// transmit mode and period), rules in row order, receive rules first; each
// with its rule's identifier and Dimension. A rule whose identifier is a
// message of the databases takes its name, comment and signals; any other
// becomes Rx_Rule_<row> or Tx_Rule_<row> with one 8-bit signal per frame byte
// mapped to a position, named after the position (NetOut_12 for a receive
// rule, NetIn_12 for a transmit rule). Names taken twice get "_Row<row>".
ConverterDatabase converterDatabase(const FrameTable& receive, const FrameAnalysis& receiveAnalysis,
                                    const FrameTable& transmit, const FrameAnalysis& transmitAnalysis,
                                    const ProjectDatabases& dbs);

}  // namespace raduvaviri::can
