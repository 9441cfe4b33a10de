/*
 * Writes the analyses of the receive and transmit tables as one report, as indented text or as a
 * single JSON object. Both forms put receive first and call one helper per table, which appends
 * the totals, the used positions with their frame bytes, the free ranges and the findings to a
 * shared string. The figures are read from FrameAnalysis; just the free ranges are worked out
 * here, by one function that serves both forms. The text lists errors before warnings, while the
 * JSON keeps the analysis order by row and field.
 */
#include "model/frame_map_report.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "model/json_text.h"

namespace raduvaviri {

namespace {

const char* areaName(FrameTableKind kind) { return kind == FrameTableKind::Receive ? "Net_Out" : "Net_In"; }

// These names are written to the JSON report as the kind of a finding, so changing one changes the
// output format.
const char* kindName(FindingKind kind) {
    switch (kind) {
    case FindingKind::CheckFailure: return "check";
    case FindingKind::DuplicateCobId: return "duplicate-cobid";
    case FindingKind::PositionConflict: return "position-conflict";
    case FindingKind::ByteBeyondLength: return "byte-beyond-dimension";
    }
    return "";
}

// Joins neighbouring unused positions into ranges with both ends included: an area of 6 with
// positions 2 and 3 used gives (0, 1) and (4, 5).
std::vector<std::pair<int, int>> freeRanges(const FrameAnalysis& a) {
    std::vector<std::pair<int, int>> ranges;
    for (int p = 0; p < a.areaSize(); ++p) {
        if (!a.positionUses(p).empty()) continue;
        // Positions come in ascending order, so p can extend no range but the last, and does so
        // when that range ends just before it.
        if (!ranges.empty() && ranges.back().second == p - 1) {
            ranges.back().second = p;
        } else {
            ranges.emplace_back(p, p);
        }
    }
    return ranges;
}

// Pieces are appended one by one: a literal joined in front of a temporary
// string makes gcc 12 at -O3 warn of overlapping copies that cannot happen.
void appendUse(std::string& out, const ByteUse& use) {
    out += "row ";
    out += std::to_string(use.row);
    out += " Byte";
    out += std::to_string(use.byte);
}

void appendTableText(std::string& out, const FrameAnalysis& a) {
    const bool receive = a.kind() == FrameTableKind::Receive;
    out += std::string(areaName(a.kind())) + " (" + (receive ? "receive" : "transmit") + " rules, " +
           std::to_string(a.areaSize()) + " bytes; used " + std::to_string(a.usedPositions()) + ", free " +
           std::to_string(a.freePositions()) + ", conflicts " + std::to_string(a.conflictPositions()) + ")\n";
    // Unused positions are skipped here and show up in the free line instead. A used one reads
    // like "12: row 3 Byte1, row 5 Byte2  (conflict)".
    for (int p = 0; p < a.areaSize(); ++p) {
        const auto uses = a.positionUses(p);
        if (uses.empty()) continue;
        out += "  ";
        out += std::to_string(p);
        out += ": ";
        for (std::size_t i = 0; i < uses.size(); ++i) {
            if (i) out += ", ";
            appendUse(out, uses[i]);
        }
        out += a.positionConflict(p) ? "  (conflict)\n" : "\n";
    }
    out += "  free: ";
    out += freeRangesText(a);
    out += '\n';
    // Two passes over the same findings put errors ahead of warnings and keep row order within
    // both groups.
    for (const FindingLevel level : {FindingLevel::Error, FindingLevel::Warning}) {
        for (const Finding& f : a.findings()) {
            if (f.level != level) continue;
            out += level == FindingLevel::Error ? "  error: " : "  warning: ";
            out += a.message(f);
            out += '\n';
        }
    }
}

void appendTableJson(std::string& out, const FrameAnalysis& a) {
    out += "{\"area\":\"" + std::string(areaName(a.kind())) + "\",\"size\":" + std::to_string(a.areaSize()) +
           ",\"used\":" + std::to_string(a.usedPositions()) + ",\"free\":" + std::to_string(a.freePositions()) +
           ",\"positions\":[";
    // Tells whether a comma must go before the next element. It is set back to true for each of
    // the three arrays.
    bool first = true;
    for (int p = 0; p < a.areaSize(); ++p) {
        const auto uses = a.positionUses(p);
        if (uses.empty()) continue;
        // The std::string in front makes the + signs join text; two bare literals cannot be added.
        out += std::string(first ? "" : ",") + "{\"position\":" + std::to_string(p) + ",\"conflict\":" +
               (a.positionConflict(p) ? "true" : "false") + ",\"bytes\":[";
        for (std::size_t i = 0; i < uses.size(); ++i) {
            out += std::string(i ? "," : "") + "{\"row\":" + std::to_string(uses[i].row) +
                   ",\"byte\":" + std::to_string(uses[i].byte) + "}";
        }
        out += "]}";
        first = false;
    }
    out += "],\"freeRanges\":[";
    first = true;
    for (const auto& [from, to] : freeRanges(a)) {
        out += std::string(first ? "" : ",") + "[" + std::to_string(from) + "," + std::to_string(to) + "]";
        first = false;
    }
    out += "],\"findings\":[";
    first = true;
    for (const Finding& f : a.findings()) {
        // Null for a field without an attribute, which is then written as an empty string.
        const char* attribute = attributeName(a.kind(), f.field);
        // The message is free text and goes through jsonString; the other strings are fixed names
        // put between quotes directly.
        out += std::string(first ? "" : ",") + "{\"level\":\"" +
               (f.level == FindingLevel::Error ? "error" : "warning") + "\",\"kind\":\"" + kindName(f.kind) +
               "\",\"row\":" + std::to_string(f.row) + ",\"field\":\"" + (attribute ? attribute : "") +
               "\",\"message\":" + jsonString(a.message(f)) + "}";
        first = false;
    }
    out += "]}";
}

}  // namespace

std::string freeRangesText(const FrameAnalysis& analysis) {
    std::string out;
    for (const auto& [from, to] : freeRanges(analysis)) {
        if (!out.empty()) out += ", ";
        out += std::to_string(from);
        // A range of one position is written as a single number, so (0, 4) and (7, 7) give "0-4,
        // 7".
        if (to != from) {
            out += '-';
            out += std::to_string(to);
        }
    }
    // An area of size 0 also gives "none", as it has no positions to be free.
    return out.empty() ? "none" : out;
}

std::string mapReportText(const FrameAnalysis& receive, const FrameAnalysis& transmit) {
    std::string out;
    appendTableText(out, receive);
    appendTableText(out, transmit);
    return out;
}

std::string mapReportJson(const FrameAnalysis& receive, const FrameAnalysis& transmit) {
    std::string out = "{\"receive\":";
    appendTableJson(out, receive);
    out += ",\"transmit\":";
    appendTableJson(out, transmit);
    // Closes the outer object and ends the report with a line break, as the text form does.
    out += "}\n";
    return out;
}

}  // namespace raduvaviri
