// A CAN database as the reader reads it: any bytes are a database or an error
// that says where and what, never a crash; a database's signals fit their
// messages, and what it says is valid UTF-8.
#include "can/dbc_limits.h"
#include "can/dbc_reader.h"
#include "fuzz_support.h"
#include "texts/text_decoding.h"

namespace {

using namespace raduvaviri;
using namespace raduvaviri::can;

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence s = utf8SequenceAt(text, i);
        if (!s.wellFormed) return false;
        i += s.length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DbcReadResult r = readDbcText(fuzz::text(data, size));
    if (!r.ok()) {
        fuzz::require(r.error.kind != DbcError::Kind::None && !r.error.message.empty(), "an error says what");
        fuzz::require(r.error.line >= 1 && r.error.column >= 1, "an error says where");
        return 0;
    }
    fuzz::require(r.warnings.size() <= Max_Dbc_Warnings, "the warnings are bounded");
    for (const DbcMessage& m : r.database->messages) {
        fuzz::require(m.length <= Max_Dbc_Message_Bytes && validUtf8(m.name) && validUtf8(m.comment), "a message");
        for (const DbcSignal& s : m.signals) {
            const std::uint64_t last = s.byteOrder == ByteOrder::Intel
                                           ? std::uint64_t{s.startBit} + s.length - 1
                                           : (s.startBit / 8) * 8 + (7 - s.startBit % 8) + s.length - 1;
            fuzz::require(s.length >= 1 && s.length <= Max_Dbc_Signal_Bits && last / 8 < m.length,
                          "a signal fits its message");
            fuzz::require(validUtf8(s.name) && validUtf8(s.unit) && validUtf8(s.comment), "a signal's texts");
        }
    }
    return 0;
}
