/*
 * Builds the DBC text in memory, one section after another, with each helper appending to the same
 * string. dbcText fixes the order: nodes, then messages with their signals, then the comments,
 * cycle times, value descriptions, value types and multiplexer ranges, which refer back to them.
 * Lines about a message or signal take its number from messageId, so that the sections agree on
 * it.
 */
#include "can/dbc_writer.h"

#include "can/number_text.h"

namespace raduvaviri::can {

namespace {

// An extended identifier is written with bit 31 set: 0x123 becomes 0x80000123, in decimal
// 2147483939.
constexpr std::uint32_t Extended_Flag = 0x80000000u;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // The backslash is escaped too, or a text ending in one would swallow the closing quote.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string messageId(const DbcMessage& m) { return std::to_string(m.extended ? (m.id | Extended_Flag) : m.id); }

std::string multiplexing(const DbcSignal& s) {
    // A signal selected by value 3 gives " m3", and " m3M" when it is a multiplexer as well.
    if (s.multiplexerValue) return " m" + std::to_string(*s.multiplexerValue) + (s.multiplexer ? "M" : "");
    return s.multiplexer ? " M" : "";
}

// An unsigned Intel signal at bit 8, 16 bits long, with factor 0.1 and receivers A and B comes out
// as: SG_ Speed : 8|16@1+ (0.1,0) [0|250] "km/h" A,B. A Motorola one has @0, a signed one a minus.
void appendSignal(std::string& out, const DbcSignal& s) {
    out += " SG_ " + s.name + multiplexing(s) + " : " + std::to_string(s.startBit) + "|" + std::to_string(s.length) +
           "@" + (s.byteOrder == ByteOrder::Intel ? "1" : "0") + (s.isSigned ? "-" : "+") + " (" +
           numberText(s.factor) + "," + numberText(s.offset) + ") [" + numberText(s.minimum) + "|" +
           numberText(s.maximum) + "] " + quoted(s.unit) + " ";
    // The receiver field is never left out; the placeholder fills it when nobody is named.
    if (s.receivers.empty()) {
        out += Dbc_No_Node;
    } else {
        for (std::size_t i = 0; i < s.receivers.size(); ++i) out += (i ? "," : "") + s.receivers[i];
    }
    out += '\n';
}

void appendMessages(std::string& out, const DbcDatabase& db) {
    for (const DbcMessage& m : db.messages) {
        out += "BO_ " + messageId(m) + " " + m.name + ": " + std::to_string(m.length) + " " +
               (m.transmitters.empty() ? std::string(Dbc_No_Node) : m.transmitters.front()) + "\n";
        for (const DbcSignal& s : m.signals) appendSignal(out, s);
        out += '\n';
    }
    // The BO_ line names one transmitter, so a message with two or more gets a further line with
    // the whole list, the first included: "BO_TX_BU_ 291 : A,B;".
    for (const DbcMessage& m : db.messages) {
        if (m.transmitters.size() < 2) continue;
        out += "BO_TX_BU_ " + messageId(m) + " :";
        for (std::size_t i = 0; i < m.transmitters.size(); ++i) out += (i ? "," : " ") + m.transmitters[i];
        out += ";\n";
    }
}

void appendComments(std::string& out, const DbcDatabase& db) {
    if (!db.comment.empty()) out += "CM_ " + quoted(db.comment) + ";\n";
    for (const DbcNode& n : db.nodes) {
        if (!n.comment.empty()) out += "CM_ BU_ " + n.name + " " + quoted(n.comment) + ";\n";
    }
    for (const DbcMessage& m : db.messages) {
        if (!m.comment.empty()) out += "CM_ BO_ " + messageId(m) + " " + quoted(m.comment) + ";\n";
        for (const DbcSignal& s : m.signals) {
            if (!s.comment.empty()) out += "CM_ SG_ " + messageId(m) + " " + s.name + " " + quoted(s.comment) + ";\n";
        }
    }
}

void appendCycleTimes(std::string& out, const DbcDatabase& db) {
    // The definition and its default are written even when no message has a cycle time.
    out += std::string("BA_DEF_ BO_ \"") + Cycle_Time_Attribute + "\" INT 0 100000000;\n";
    out += std::string("BA_DEF_DEF_ \"") + Cycle_Time_Attribute + "\" 0;\n";
    for (const DbcMessage& m : db.messages) {
        // Zero is the default just declared, so leaving the line out loses nothing.
        if (m.cycleTimeMs == 0) continue;
        out += std::string("BA_ \"") + Cycle_Time_Attribute + "\" BO_ " + messageId(m) + " " +
               std::to_string(m.cycleTimeMs) + ";\n";
    }
}

void appendValues(std::string& out, const DbcDatabase& db) {
    for (const DbcMessage& m : db.messages) {
        for (const DbcSignal& s : m.signals) {
            if (s.values.empty()) continue;
            out += "VAL_ " + messageId(m) + " " + s.name;
            for (const DbcValueDescription& v : s.values) out += " " + std::to_string(v.value) + " " + quoted(v.text);
            out += " ;\n";
        }
    }
}

void appendValueTypes(std::string& out, const DbcDatabase& db) {
    for (const DbcMessage& m : db.messages) {
        for (const DbcSignal& s : m.signals) {
            // Integer needs no line; of the rest, Float is written as 1 and the other type as 2.
            if (s.valueType == SignalValueType::Integer) continue;
            out += "SIG_VALTYPE_ " + messageId(m) + " " + s.name + " : " +
                   (s.valueType == SignalValueType::Float ? "1" : "2") + ";\n";
        }
    }
}

void appendMultiplexerRanges(std::string& out, const DbcDatabase& db) {
    for (const DbcMessage& m : db.messages) {
        for (const DbcSignal& s : m.signals) {
            // A range line has to name its multiplexer, so both are needed. Ranges 0 to 3 and 5 to
            // 5 give "0-3, 5-5".
            if (s.multiplexerRanges.empty() || s.multiplexerSignal.empty()) continue;
            out += "SG_MUL_VAL_ " + messageId(m) + " " + s.name + " " + s.multiplexerSignal;
            for (std::size_t i = 0; i < s.multiplexerRanges.size(); ++i) {
                out += (i ? ", " : " ") + std::to_string(s.multiplexerRanges[i].first) + "-" +
                       std::to_string(s.multiplexerRanges[i].last);
            }
            out += ";\n";
        }
    }
}

}  // namespace

std::string dbcText(const DbcDatabase& db) {
    std::string out = "VERSION " + quoted(db.version) + "\n\n\n";
    out += "NS_ :\n\tNS_DESC_\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tBA_DEF_DEF_\n\tSIG_VALTYPE_\n\tSG_MUL_VAL_\n\n";
    out += "BS_:\n\nBU_:";
    for (const DbcNode& n : db.nodes) out += " " + n.name;
    out += "\n\n\n";
    appendMessages(out, db);
    out += '\n';
    appendComments(out, db);
    appendCycleTimes(out, db);
    appendValues(out, db);
    appendValueTypes(out, db);
    appendMultiplexerRanges(out, db);
    return out;
}

}  // namespace raduvaviri::can
