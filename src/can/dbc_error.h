#pragma once

#include <cstddef>
#include <string>

namespace raduvaviri::can {

// What went wrong in reading a CAN database, and where: line and column
// count from 1 (the column in characters of the decoded text); both are 0
// when the fault is the whole file's.
struct DbcError {
    enum class Kind {
        None,
        CannotRead,            // the file cannot be opened or read
        TooBig,                // the file passes Max_Dbc_File_Bytes
        Syntax,                // not what the grammar expects there
        NumberTooBig,          // a number passes what its place allows
        TooLong,               // a name or a quoted text passes its limit
        DuplicateMessage,      // a second message with the same identifier
        DuplicateSignal,       // a second signal of the same name in one message
        // Warnings: what is read past, the rest of the file is kept.
        DuplicateNode,     // a node named twice in BU_
        UnknownMessage,    // a reference to a message that is not defined
        UnknownSignal,     // a reference to a signal its message lacks
        UnknownNode,       // a reference to a node that BU_ does not name
        UnknownAttribute,  // a default of an attribute that is not defined
        SignalOutsideMessage,  // a signal's bits pass its message's length
    };
    Kind kind = Kind::None;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;  // what was expected or found, in English

    // "line 12, column 5: expected ..." (or the message alone without a place).
    std::string text() const;
};

}  // namespace raduvaviri::can
