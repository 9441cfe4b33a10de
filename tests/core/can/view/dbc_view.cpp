// Prints what the DBC reader reads of a file as JSON, in the form that
// canmatrix_view.py prints canmatrix's view of it, for compare_with_canmatrix.py.
//
//   dbc_view FILE.dbc   -> the view on standard output, or the error on standard error (exit 1)
#include <cstdio>
#include <string>

#include "can/dbc_reader.h"
#include "model/json_text.h"

namespace {

using namespace raduvaviri::can;

// The result already has its quotation marks, so the callers add none around it.
std::string quoted(const std::string& text) { return raduvaviri::jsonString(text); }

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Builds one JSON object on a single line. The key names are what the comparison relies on, so
// they have to stay the same as in the other view.
std::string signalView(const DbcSignal& s) {
    std::string out = "{\"name\": " + quoted(s.name);
    out += ", \"start_bit\": " + std::to_string(s.startBit);
    out += ", \"length\": " + std::to_string(s.length);
    out += std::string(", \"byte_order\": ") + (s.byteOrder == ByteOrder::Intel ? "\"intel\"" : "\"motorola\"");
    out += std::string(", \"signed\": ") + (s.isSigned ? "true" : "false");
    // Every value type other than Integer counts as float, so the view does not tell the float
    // types apart.
    out += std::string(", \"float\": ") + (s.valueType == SignalValueType::Integer ? "false" : "true");
    out += ", \"factor\": " + number(s.factor);
    out += ", \"offset\": " + number(s.offset);
    out += ", \"minimum\": " + number(s.minimum);
    out += ", \"maximum\": " + number(s.maximum);
    out += ", \"unit\": " + quoted(s.unit);
    out += std::string(", \"multiplexer\": ") + (s.multiplexer ? "true" : "false");
    // Tests whether there is a value, not whether it is zero: a signal with m0 prints 0, one
    // without a multiplexer value prints null.
    out += ", \"multiplexer_value\": " + (s.multiplexerValue ? std::to_string(*s.multiplexerValue) : "null");
    out += ", \"multiplexer_signal\": " + (s.multiplexerSignal.empty() ? "null" : quoted(s.multiplexerSignal));
    out += ", \"receivers\": [";
    for (std::size_t i = 0; i < s.receivers.size(); ++i) out += (i ? ", " : "") + quoted(s.receivers[i]);
    return out + "]}";
}

}  // namespace

// Exits with 2 for a wrong call, 1 when the file cannot be read as a database, and 0 after
// printing. The view is put together in memory and written at the end, so standard output stays
// empty when the read fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dbc_view FILE.dbc\n");
        return 2;
    }
    const DbcReadResult result = readDbcFile(argv[1]);
    if (!result.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], result.error.text().c_str());
        return 1;
    }
    std::string out = "{\"messages\": [";
    const auto& messages = result.database->messages;
    for (std::size_t m = 0; m < messages.size(); ++m) {
        const DbcMessage& message = messages[m];
        // The separator goes before each message but the first, since JSON allows no comma after
        // the last.
        out += m ? ",\n  " : "\n  ";
        out += "{\"name\": " + quoted(message.name);
        out += ", \"id\": " + std::to_string(message.id);
        out += std::string(", \"extended\": ") + (message.extended ? "true" : "false");
        out += ", \"length\": " + std::to_string(message.length);
        out += ", \"cycle_time\": " + std::to_string(message.cycleTimeMs);
        out += ", \"transmitters\": [";
        for (std::size_t i = 0; i < message.transmitters.size(); ++i) out += (i ? ", " : "") + quoted(message.transmitters[i]);
        out += "], \"signals\": [";
        for (std::size_t i = 0; i < message.signals.size(); ++i) out += (i ? ",\n    " : "\n    ") + signalView(message.signals[i]);
        out += "]}";
    }
    // Only the number of independent signals is printed, not the signals themselves.
    out += "],\n \"independent_signals\": " + std::to_string(result.database->independentSignals.size()) + "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
