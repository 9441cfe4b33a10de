#include "model/xml_document.h"

#include <system_error>

#include "model/atomic_file.h"

namespace raduvaviri {

namespace fs = std::filesystem;

XmlLoadResult loadXmlFile(pugi::xml_document& doc, const fs::path& path) {
    doc.reset();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return {XmlLoadResult::Status::Missing, "\"" + pathText(path) + "\" does not exist"};
    }
    // A folder in the document's place would have pugixml ask for a buffer of
    // the folder's bogus size.
    if (!fs::is_regular_file(path, ec)) {
        return {XmlLoadResult::Status::Unreadable, "\"" + pathText(path) + "\" cannot be read: it is not a file"};
    }
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = doc.load_file(path.c_str(), options, pugi::encoding_auto);
    if (result) return {};
    if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error ||
        result.status == pugi::status_out_of_memory) {
        doc.reset();
        return {XmlLoadResult::Status::Unreadable, "\"" + pathText(path) + "\" cannot be read: " + result.description()};
    }
    doc.reset();
    return {XmlLoadResult::Status::Malformed, "\"" + pathText(path) + "\" is not a well-formed XML document: " +
                                                  result.description() + " at offset " +
                                                  std::to_string(result.offset)};
}

pugi::xml_node documentRoot(const pugi::xml_document& doc) {
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) return node;
    }
    return {};
}

std::optional<std::string> elementText(pugi::xml_node element) {
    if (!element || element.type() != pugi::node_element) return std::nullopt;
    pugi::xml_node child = element.first_child();
    if (!child) return std::string();
    if (child.next_sibling()) return std::nullopt;
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return std::string(child.value());
    return std::nullopt;
}

std::optional<std::string> childText(pugi::xml_node parent, const char* name) {
    if (!parent) return std::nullopt;
    return elementText(parent.child(name));
}

std::optional<std::string> attributeText(pugi::xml_node element, const char* name) {
    if (!element) return std::nullopt;
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

namespace {

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string serializeXml(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.out);
}

bool saveXmlFile(const pugi::xml_document& doc, const fs::path& path, std::string& error) {
    return writeFileAtomically(path, serializeXml(doc), error);
}

}  // namespace raduvaviri
