// Reading and writing the two documents of a frame table.
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "model/file_set.h"
#include "model/frame_table.h"
#include "model/general_parameter_table.h"
#include "model/integer.h"
#include "model/xml_document.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// The first load problem is kept; later ones add nothing.
void note(LoadResult& result, const LoadResult& document) {
    if (result.usable() && !document.usable()) result = document;
}

void readContext(FrameTableContext& c, FrameTableKind kind, const fs::path& parGen, LoadResult& result) {
    c = FrameTableContext{};
    pugi::xml_document doc;
    const LoadResult loaded = toLoadResult(loadXmlFile(doc, parGen));
    note(result, loaded);
    if (loaded.status != LoadResult::Status::Ok) return;  // missing or unusable: the defaults, Hard_Type 1

    const pugi::xml_node root = documentRoot(doc);
    c.Hard_Type = elementInteger(root, GeneralField::Hardware_Type);
    c.CAN_Type = elementInteger(root, GeneralField::CAN_Type);
    if (kind == FrameTableKind::Receive) {
        c.TimeOut = elementInteger(root, GeneralField::TimeOut_Data, Rule_TimeOut_Data_Default);
        c.MAX_Byte = elementInteger(root, GeneralField::Net_Out);
    } else {
        c.MAX_Byte = elementInteger(root, GeneralField::Net_In);
        c.Send_Type = elementInteger(root, GeneralField::How_Send);
        c.Send_Time = elementInteger(root, GeneralField::Delay_Send);
    }
}

// Attributes are looked up by name; rows written by this program have them in
// field order, which the cursor takes without a search.
class AttributeReader {
public:
    explicit AttributeReader(pugi::xml_node element) : element_(element), cursor_(element.first_attribute()) {}

    pugi::xml_attribute find(const char* name) {
        if (cursor_ && std::strcmp(cursor_.name(), name) == 0) {
            const pugi::xml_attribute found = cursor_;
            cursor_ = cursor_.next_attribute();
            return found;
        }
        return element_.attribute(name);
    }

private:
    pugi::xml_node element_;
    pugi::xml_attribute cursor_;
};

// Fills one row from a frame document row; false when a byte attribute is absent.
bool readRow(FrameRow& row, pugi::xml_node element, FrameTableKind kind, const FrameTableContext& c) {
    bool bytesComplete = true;
    AttributeReader attributes(element);
    const int count = fieldCount(kind);
    for (int f = 1; f <= count; ++f) {
        if (const pugi::xml_attribute a = attributes.find(attributeName(kind, f))) {
            row[f] = a.value();
            continue;
        }
        // An absent attribute: the value this field had before it was stored.
        std::string& value = row[f];
        if (f == RuleField::Enable) {
            value = "Y";
        } else if (f == RuleField::Type) {
            value = c.CAN_Type != 0 ? Type_29_Bits : Type_11_Bits;
        } else if (isByteField(kind, f)) {
            value.clear();
            bytesComplete = false;
        } else if (kind == FrameTableKind::Receive && f == ReceiveField::Delete) {
            value = "N";
        } else if (kind == FrameTableKind::Receive && f == ReceiveField::TimeOut) {
            value = row[ReceiveField::Delete] == "Y" ? std::to_string(static_cast<std::int64_t>(c.TimeOut) * 1000) : "0";
        } else if (kind == FrameTableKind::Transmit && f == TransmitField::OnChange) {
            value = c.Send_Type == 0 ? "Y" : "N";
        } else if (kind == FrameTableKind::Transmit && f == TransmitField::OnTimer) {
            value = c.Send_Type == 1 ? "Y" : "N";
        } else if (kind == FrameTableKind::Transmit && f == TransmitField::Time) {
            value = row[TransmitField::OnTimer] == "Y" ? std::to_string(c.Send_Time) : std::string();
        } else {
            value.clear();  // COBID, Dim, Mnemonic
        }
    }
    return bytesComplete;
}

// The byte mapping from the info document, over the first rows taken from the
// frame document. Info_No_Position, an absent attribute or one that is not a number
// leaves the byte without a position.
void readInfo(FrameTable& table, const pugi::xml_node root, int rowsTaken) {
    int i = 0;
    for (pugi::xml_node element = root.first_child(); element && i < rowsTaken; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        FrameRow& row = table.row(i + 1);
        for (int k = 1; k <= 8; ++k) {
            std::string& value = row[byteField(table.kind(), k)];
            const pugi::xml_attribute a = element.attribute(infoAttributeName(k));
            const std::optional<std::int32_t> position = a ? parseInteger(a.value()) : std::nullopt;
            if (position && *position != Info_No_Position) {
                value = a.value();
            } else {
                value.clear();
            }
        }
        ++i;
    }
}

// The documents are written as text directly: a table of 512 full rules would
// otherwise cost twelve thousand attribute nodes. The escaping is pugixml's own
// for attribute values, so the text is byte for byte what serializeXml gives.
void appendEscaped(std::string& out, std::string_view value) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 32 && c != '&' && c != '<' && c != '"') continue;
        out.append(value.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default:
            out += "&#";
            out += static_cast<char>('0' + c / 10);
            out += static_cast<char>('0' + c % 10);
            out += ';';
            break;
        }
    }
    out.append(value.data() + plain, value.size() - plain);
}

// An attribute as ' name="escaped value"', its ' name="' prepared once per document.
void appendAttribute(std::string& out, std::string_view prefix, std::string_view value) {
    out += prefix;
    appendEscaped(out, value);
    out += '"';
}

std::string attributePrefix(const char* name) {
    return std::string(" ") + name + "=\"";
}

// Root, one row element per rule and the version comment after the root.
template <typename WriteRow>
std::string documentText(const char* rootName, int rules, std::size_t rowSizeHint, WriteRow writeRow) {
    std::string out;
    out.reserve(64 + static_cast<std::size_t>(rules) * rowSizeHint);
    out += '<';
    out += rootName;
    if (rules == 0) {
        out += "/>";
    } else {
        out += '>';
        for (int r = 1; r <= rules; ++r) {
            out += "<row";
            writeRow(out, r);
            out += "/>";
        }
        out += "</";
        out += rootName;
        out += '>';
    }
    out += "<!--";
    out += Version_Comment;
    out += "-->";
    return out;
}

}  // namespace

std::string frameDocumentText(const FrameTable& table) {
    const FrameTableKind kind = table.kind();
    const int count = fieldCount(kind);
    std::array<std::string, Max_Frame_Fields + 1> prefixes;
    for (int f = 1; f <= count; ++f) prefixes[static_cast<std::size_t>(f)] = attributePrefix(attributeName(kind, f));
    return documentText(frameRootName(kind), table.rowListLength(), 320, [&](std::string& out, int r) {
        const FrameRow& row = table.row(r);
        for (int f = 1; f <= count; ++f) appendAttribute(out, prefixes[static_cast<std::size_t>(f)], row[f]);
    });
}

std::string infoDocumentText(const FrameTable& table) {
    const FrameTableKind kind = table.kind();
    std::array<std::string, 8> prefixes;
    for (std::size_t k = 0; k < 8; ++k) prefixes[k] = attributePrefix(Info_Attributes[k]);
    return documentText(infoRootName(kind), table.rowListLength(), 120, [&](std::string& out, int r) {
        const FrameRow& row = table.row(r);
        for (int k = 1; k <= 8; ++k) {
            const std::string& value = row[byteField(kind, k)];
            const std::string_view t = trimBlanks(value);
            const bool position = !t.empty() && t != Byte_None;
            appendAttribute(out, prefixes[static_cast<std::size_t>(k - 1)],
                            position ? std::string_view(value) : Info_No_Position_Text);
        }
    });
}

LoadResult Load_Frame_Table(FrameTable& table, FrameTableKind kind, const FrameTablePaths& paths) {
    table.reset(kind);
    table.documentRows = 0;
    LoadResult result;
    readContext(table.context, kind, paths.parGen, result);

    pugi::xml_document doc;
    const LoadResult frame = toLoadResult(loadXmlFile(doc, paths.frame));
    if (frame.status != LoadResult::Status::Ok) {
        // No frame document: the table stays reset and the info document is not read.
        if (result.status == LoadResult::Status::Ok) result = frame;
        return result;
    }

    int taken = 0;
    bool bytesComplete = true;
    const pugi::xml_node root = documentRoot(doc);
    int rows = 0;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        ++rows;
        if (taken == Frame_Table_Rows) continue;  // counted, not loaded
        bytesComplete = readRow(table.row(taken + 1), element, kind, table.context) && bytesComplete;
        ++taken;
    }
    table.documentRows = rows;
    if (bytesComplete) return result;

    doc.reset();
    const LoadResult info = toLoadResult(loadXmlFile(doc, paths.info));
    note(result, info);
    if (info.status == LoadResult::Status::Ok) readInfo(table, documentRoot(doc), taken);
    return result;
}

bool Save_Frame_Table(const FrameTable& table, const FrameTablePaths& paths, std::string& error) {
    // The info document holds the byte positions of the frame document's rows:
    // the two are replaced together or not at all.
    const FileSetEntry pair[] = {{paths.frame, frameDocumentText(table)}, {paths.info, infoDocumentText(table)}};
    return commitFileSet(pair, error);
}

bool Save_Frame_Table(const FrameTable& table, const FrameTablePaths& paths, std::span<const FileSetEntry> alongside,
                      std::string& error) {
    std::vector<FileSetEntry> files{{paths.frame, frameDocumentText(table)}, {paths.info, infoDocumentText(table)}};
    files.insert(files.end(), alongside.begin(), alongside.end());
    return commitFileSet(files, error);
}

}  // namespace raduvaviri
