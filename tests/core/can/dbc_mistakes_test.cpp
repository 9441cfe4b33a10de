// The mistakes a user makes in a CAN database, each a file of tests/data/can,
// with the error the reader gives: where it is and what was expected there.
#include <gtest/gtest.h>

#include <filesystem>

#include "can/dbc_reader.h"

namespace {

using raduvaviri::can::DbcError;
using raduvaviri::can::readDbcFile;

// One row per broken database. The file is named without folder or extension, because the same
// word is also the name of the test case; it must therefore be unique and hold only letters,
// digits and underscores.
struct Mistake {
    const char* file;
    DbcError::Kind kind;
    const char* text;
};

// The texts are compared whole, so a reworded reader message or a line added above the mistake in
// a data file needs its row changed too. The Intel signal from bit 56 with 16 bits ends at bit 71,
// and 71 / 8 is byte 8, one past the last byte, 7. The Motorola signal starts at the lowest bit of
// byte 0, so its second bit is bit 7 of byte 1.
const Mistake Mistakes[] = {
    {"truncated", DbcError::Kind::Syntax, "line 12, column 33: expected the maximum (a number) in a signal (SG_)"},
    {"signal_outside_intel", DbcError::Kind::SignalOutsideMessage,
     "line 13, column 2: the signal Temperature (start bit 56, 16 bits, Intel) reaches byte 8 of the message "
     "EngineData, which has 8 bytes"},
    {"signal_outside_motorola", DbcError::Kind::SignalOutsideMessage,
     "line 12, column 2: the signal Lamp (start bit 0, 2 bits, Motorola) reaches byte 1 of the message DashData, "
     "which has 1 byte"},
    {"duplicate_id", DbcError::Kind::DuplicateMessage,
     "line 14, column 1: a second message with the identifier 0x64: EngineStatus (the first, EngineData, is on line "
     "11)"},
    {"bad_byte_order", DbcError::Kind::Syntax,
     "line 12, column 19: expected the byte order, 1 (Intel) or 0 (Motorola) in a signal (SG_)"},
    {"missing_semicolon", DbcError::Kind::Syntax, "line 15, column 1: expected \";\" in a comment (CM_)"},
    {"missing_colon", DbcError::Kind::Syntax, "line 11, column 20: expected \":\" in a message (BO_)"},
    {"unterminated_string", DbcError::Kind::Syntax,
     "line 15, column 1: expected the closing quotation mark of the text that starts on line 14, column 19 in a "
     "comment (CM_)"},
    {"number_too_big", DbcError::Kind::NumberTooBig,
     "line 11, column 5: the number 4294967296 is too big for an identifier (at most 4294967295)"},
    {"signal_after_section", DbcError::Kind::Syntax,
     "line 16, column 2: expected a section (BO_, CM_, BA_DEF_, BA_, VAL_ or another; a signal's SG_ only after its "
     "message's BO_) in the file"},
};

class DbcMistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(DbcMistakes, SayWhereAndWhat) {
    const auto path = std::filesystem::path(RADUVAVIRI_TEST_DATA) / "can" / (std::string(GetParam().file) + ".dbc");
    // Checked before the read, since a missing file also gives a failed result and would show up
    // as a wrong kind of error instead of a missing path.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const auto result = readDbcFile(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.kind, GetParam().kind);
    EXPECT_EQ(result.error.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, DbcMistakes, ::testing::ValuesIn(Mistakes),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
