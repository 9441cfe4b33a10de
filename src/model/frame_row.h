#pragma once

#include <array>
#include <string>

#include "model/frame_layout.h"

namespace raduvaviri {

// One rule of a frame table: a text per field, stored verbatim. Index 0 (N,
// the row number) is not used: a row's number is its position in the table.
// Moving a row moves its strings, so inserting, deleting and copying rows is cheap.
struct FrameRow {
    std::array<std::string, Max_Frame_Fields + 1> fields;

    std::string& operator[](int field) { return fields[static_cast<std::size_t>(field)]; }
    const std::string& operator[](int field) const { return fields[static_cast<std::size_t>(field)]; }

    // Every field empty, Enable included (an inserted or deleted-into row).
    void clear() {
        for (std::string& f : fields) f.clear();
    }
    // The state of a row before loading: Enable "Y", every other field empty.
    void reset() {
        clear();
        fields[RuleField::Enable] = "Y";
    }

    friend bool operator==(const FrameRow&, const FrameRow&) = default;
};

}  // namespace raduvaviri
