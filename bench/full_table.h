#pragma once

// The full rule table the benchmarks work on.

#include <string>

#include "model/frame_table.h"

namespace bench_tables {

// 512 enabled rules with every field filled and eight bytes each, over the
// default area of 455 positions: every position is mapped about nine times.
inline raduvaviri::FrameTable fullTable(raduvaviri::FrameTableKind kind) {
    using namespace raduvaviri;
    FrameTable table(kind);
    table.context.Hard_Type = 1;
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        FrameRow& row = table.row(r);
        // Literals are moved in as strings: assigning them directly, gcc 12
        // at -O3 warns of overlapping copies that cannot happen (-Wrestrict).
        row[RuleField::Enable] = std::string("Y");
        row[RuleField::CobID] = std::to_string(0x100 + r);
        row[RuleField::Type] = std::string(r % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)");
        row[RuleField::Dimension] = std::string("8");
        if (kind == FrameTableKind::Receive) {
            row[ReceiveField::Delete] = std::string("N");
            row[ReceiveField::TimeOut] = std::to_string(1000 + r);
        } else {
            row[TransmitField::OnChange] = std::string("Y");
            row[TransmitField::OnTimer] = std::string("Y");
            row[TransmitField::Time] = std::to_string(100 + r);
        }
        for (int k = 1; k <= 8; ++k) row[byteField(kind, k)] = std::to_string((r * 8 + k) % 455);
        row[mnemonicField(kind)] = "Frame " + std::to_string(r) + " of the boiler controller";
    }
    return table;
}

}  // namespace bench_tables
