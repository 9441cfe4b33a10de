/*
 * Renders a TagList as CSV or as JSON text. Both forms go tag by tag and share the helpers that
 * name the area, byte order and value type, so those read alike in both. They differ where a value
 * is missing: CSV leaves the cell empty, JSON writes null. The warnings appear only in the JSON
 * form.
 */
#include "can/tag_list_format.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "can/number_text.h"
#include "model/json_text.h"

namespace raduvaviri::can {

namespace {

constexpr std::string_view Utf8_Byte_Order_Mark = "\xEF\xBB\xBF";

const char* byteOrderName(ByteOrder order) { return order == ByteOrder::Intel ? "intel" : "motorola"; }

// The sign flag matters only for integers; a float or double signal is named by its type whatever
// isSigned says.
const char* valueTypeName(const Tag& t) {
    switch (t.valueType) {
    case SignalValueType::Float: return "float";
    case SignalValueType::Double: return "double";
    case SignalValueType::Integer: break;
    }
    return t.isSigned ? "signed" : "unsigned";
}

// A 12-bit signal that fills position 10 and the low half of position 11 gives 10:0:8;11:0:4. A
// tag without pieces gives an empty cell.
std::string piecesText(const Tag& t) {
    std::string text;
    for (const TagPiece& p : t.pieces) {
        if (!text.empty()) text += ';';
        text += p.position < 0 ? std::string("none") : std::to_string(p.position);
        text += ':';
        text += std::to_string(p.firstBit);
        text += ':';
        text += std::to_string(p.bits);
    }
    return text;
}

// A tag's cells, in the order of Tag_Columns; null cells empty.
std::vector<std::string> cells(const Tag& t) {
    // Nothing checks these cells against the header row, which is made from Tag_Columns. A column
    // added, removed or moved has to change in both places, and in appendJsonTag, or the values
    // end up under the wrong names.
    return {t.signal,
            t.message,
            std::to_string(t.cobId),
            t.extended ? "true" : "false",
            areaName(t.kind),
            t.position < 0 ? std::string() : std::to_string(t.position),
            t.bit < 0 ? std::string() : std::to_string(t.bit),
            std::to_string(t.length),
            byteOrderName(t.byteOrder),
            valueTypeName(t),
            numberText(t.factor),
            numberText(t.offset),
            t.unit,
            numberText(t.minimum),
            numberText(t.maximum),
            t.comment,
            t.multiplexer ? std::to_string(*t.multiplexer) : std::string(),
            piecesText(t),
            std::to_string(t.row),
            t.database};
}

// The text 5" pipe, long is written as "5"" pipe, long"; a field with none of the special
// characters goes out as it is.
void appendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvRow(std::string& out, const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out += ',';
        appendCsvField(out, row[i]);
    }
    out += "\r\n";
}

// JSON has no notation for infinity or NaN, so such a value becomes null.
std::string jsonNumber(double value) { return std::isfinite(value) ? numberText(value) : "null"; }

// Signal, message, unit, comment and database are free text and go through jsonString for quoting
// and escaping. The area, byte order and value type come from fixed words, so plain quotation
// marks are enough for them.
void appendJsonTag(std::string& out, const Tag& t) {
    out += "{\"signal\":" + jsonString(t.signal) + ",\"message\":" + jsonString(t.message) +
           ",\"cob_id\":" + std::to_string(t.cobId) + ",\"extended\":" + (t.extended ? "true" : "false") +
           ",\"area\":\"" + areaName(t.kind) + "\",\"position\":" +
           (t.position < 0 ? std::string("null") : std::to_string(t.position)) +
           ",\"bit\":" + (t.bit < 0 ? std::string("null") : std::to_string(t.bit)) +
           ",\"length\":" + std::to_string(t.length) + ",\"byte_order\":\"" + byteOrderName(t.byteOrder) +
           "\",\"value_type\":\"" + valueTypeName(t) + "\",\"factor\":" + jsonNumber(t.factor) +
           ",\"offset\":" + jsonNumber(t.offset) + ",\"unit\":" + jsonString(t.unit) +
           ",\"minimum\":" + jsonNumber(t.minimum) + ",\"maximum\":" + jsonNumber(t.maximum) +
           ",\"comment\":" + jsonString(t.comment) +
           ",\"multiplexer\":" + (t.multiplexer ? std::to_string(*t.multiplexer) : std::string("null")) +
           ",\"pieces\":[";
    for (std::size_t i = 0; i < t.pieces.size(); ++i) {
        const TagPiece& p = t.pieces[i];
        // The std::string makes this a string concatenation; two plain literals cannot be added.
        out += std::string(i ? "," : "") + "{\"position\":" +
               (p.position < 0 ? std::string("null") : std::to_string(p.position)) +
               ",\"first_bit\":" + std::to_string(p.firstBit) + ",\"bits\":" + std::to_string(p.bits) + "}";
    }
    out += "],\"row\":" + std::to_string(t.row) + ",\"database\":" + jsonString(t.database) + "}";
}

}  // namespace

std::string tagListCsv(const TagList& list) {
    std::string out(Utf8_Byte_Order_Mark);
    // The header row is written even when the list has no tags.
    appendCsvRow(out, std::vector<std::string>(std::begin(Tag_Columns), std::end(Tag_Columns)));
    for (const Tag& t : list.tags) appendCsvRow(out, cells(t));
    return out;
}

std::string tagListJson(const TagList& list) {
    std::string out = "{\"tags\":[";
    for (std::size_t i = 0; i < list.tags.size(); ++i) {
        // The comma goes before each tag but the first, so that none trails the last one, which
        // JSON forbids. An empty list leaves just the brackets.
        if (i) out += ',';
        out += '\n';
        appendJsonTag(out, list.tags[i]);
    }
    out += "],\n\"warnings\":[";
    for (std::size_t i = 0; i < list.warnings.size(); ++i) {
        out += std::string(i ? "," : "") + "\n" + jsonString(list.warnings[i]);
    }
    out += "]}\n";
    return out;
}

}  // namespace raduvaviri::can
