#pragma once

#include <string>

namespace raduvaviri {

// Outcome of a check before saving: the first failure only, its message
// already composed from the text table.
struct CheckResult {
    bool ok = true;
    std::string message;  // empty when ok
    int row = 0;          // rule tables: the failing row number (1 to 512); 0 otherwise
    int field = -1;       // the failing field: rule field number, or general parameter position; -1 when ok

    explicit operator bool() const { return ok; }
};

}  // namespace raduvaviri
