#pragma once

#include <optional>
#include <string>

namespace raduvaviri {

enum class GeneralField : int;

// Outcome of a check before saving: the first failure only, its message
// already composed from the text table.
struct CheckResult {
    bool ok = true;
    std::string message;  // empty when ok
    int row = 0;          // rule tables: the failing row number (1 to 512); 0 otherwise
    int ruleField = -1;   // rule tables: the failing field number; -1 otherwise
    std::optional<GeneralField> generalField;  // general parameters: the failing element

    explicit operator bool() const { return ok; }
};

}  // namespace raduvaviri
