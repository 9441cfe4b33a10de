/*
 * Puts a reading fault into one line of text, its place first when known.
 */
#include "can/dbc_error.h"

namespace raduvaviri::can {

std::string DbcError::text() const {
    if (line == 0) return message;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

}  // namespace raduvaviri::can
