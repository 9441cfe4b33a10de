#include "model/cell_block.h"

#include <algorithm>

namespace raduvaviri {

namespace {

bool needsQuotes(const std::string& cell) {
    return cell.find_first_of("\t\r\n") != std::string::npos || (!cell.empty() && cell.front() == '"');
}

bool endsCell(std::string_view text, std::size_t at) {
    return at == text.size() || text[at] == '\t' || text[at] == '\r' || text[at] == '\n';
}

// The quoted cell that starts at text[at] (a double quote): its text and the
// index after its closing quote; nothing when it is not closed before the
// cell's end.
bool readQuoted(std::string_view text, std::size_t at, std::string& cell, std::size_t& end) {
    std::string value;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            value += '"';
            ++i;
        } else if (endsCell(text, i + 1)) {
            cell = std::move(value);
            end = i + 1;
            return true;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace

std::string formatCellBlock(const CellBlock& block) {
    std::string text;
    for (std::size_t r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            if (c > 0) text += '\t';
            const std::string& cell = block[r][c];
            if (!needsQuotes(cell)) {
                text += cell;
                continue;
            }
            text += '"';
            for (const char ch : cell) {
                if (ch == '"') text += '"';
                text += ch;
            }
            text += '"';
        }
        text += '\n';
    }
    return text;
}

CellBlock parseCellBlock(std::string_view text) {
    CellBlock block;
    if (text.empty()) return block;
    std::vector<std::string> row;
    std::size_t i = 0;
    while (true) {
        std::string cell;
        std::size_t end = i;
        if (i < text.size() && text[i] == '"' && readQuoted(text, i, cell, end)) {
            i = end;
        } else {
            while (!endsCell(text, i)) ++i;
            cell.assign(text.substr(end, i - end));
        }
        row.push_back(std::move(cell));
        if (i == text.size()) break;
        if (text[i] == '\t') {
            ++i;
            continue;
        }
        // A line end: "\r\n" counts once.
        i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        block.push_back(std::move(row));
        row.clear();
        if (i == text.size()) return block;
    }
    block.push_back(std::move(row));
    return block;
}

std::size_t cellBlockWidth(const CellBlock& block) {
    std::size_t width = 0;
    for (const auto& row : block) width = std::max(width, row.size());
    return width;
}

}  // namespace raduvaviri
