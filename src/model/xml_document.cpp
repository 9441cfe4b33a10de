/*
 * Loads XML files into pugixml documents, picks single pieces of text out of them and writes them
 * back. A load first lets an interrupted save be settled, sorts out paths that are absent or no
 * regular file, reads the bytes whole under a size limit and gives the buffer to the parser, which
 * works in place. The lookup helpers answer nullopt for what is not there, so that callers can
 * tell it from an empty text.
 */
#include "model/xml_document.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "model/atomic_file.h"
#include "model/file_io.h"
#include "model/file_set.h"
#include "texts/document_limits.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// A buffer from pugixml's allocator, so that the parser can take it over
// instead of copying up to 16 MiB.
class ParseBuffer {
public:
    ~ParseBuffer() {
        if (data_) pugi::get_memory_deallocation_function()(data_);
    }
    // Moves the bytes read so far into a larger block. The new capacity must not be below size_,
    // or the copy would run past its end; on failure the old block stays as it was.
    bool reserve(std::size_t capacity) {
        char* bigger = static_cast<char*>(pugi::get_memory_allocation_function()(capacity));
        if (!bigger) return false;
        if (size_) std::memcpy(bigger, data_, size_);
        if (data_) pugi::get_memory_deallocation_function()(data_);
        data_ = bigger;
        capacity_ = capacity;
        return true;
    }
    char* release() { return std::exchange(data_, nullptr); }
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

std::FILE* openForReading(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::string reasonOf(int error) { return std::generic_category().message(error); }

}  // namespace

XmlLoadResult loadXmlFile(pugi::xml_document& doc, const fs::path& path) {
    // Emptied first, so that no early return below leaves the previous document's nodes with the
    // caller.
    doc.reset();
    // A save cut short in this folder, or in the folder of the file a link
    // leads to, is finished or undone before anything of it is read.
    (void)recoverInterruptedCommit(path.parent_path());
    {
        std::error_code linkError;
        file_io::WriteTarget where;
        std::string ignored;
        if (fs::is_symlink(fs::symlink_status(path, linkError)) && file_io::prepareTarget(path, where, ignored)) {
            (void)recoverInterruptedCommit(where.destination.parent_path());
        }
    }
    const std::string quoted = "\"" + pathText(path) + "\"";
    auto unreadable = [&](const std::string& reason) {
        return XmlLoadResult{XmlLoadResult::Status::Unreadable, quoted + " cannot be read: " + reason};
    };
    auto tooLarge = [&] {
        return XmlLoadResult{XmlLoadResult::Status::Unreadable,
                             quoted + " is larger than " + documentLimitText() + ", the most a document may hold"};
    };

    std::error_code ec;
    // A symbolic link whose file is gone is not a missing document: it is one that cannot be read.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        return {XmlLoadResult::Status::Missing, quoted + " does not exist"};
    }
    // Unlike the check above, this one follows links. A dangling link counts as not existing here,
    // so it passes on to the open, whose failure gives the reason.
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return unreadable("it is not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    // Turns away an oversized file before any memory is taken; the count after the reading catches
    // one that grew meanwhile.
    if (!ec && size > Max_Document_Bytes) return tooLarge();

    errno = 0;
    std::FILE* f = openForReading(path);
    if (!f) return unreadable(errno ? reasonOf(errno) : "the file cannot be opened");
    ParseBuffer buffer;
    // One byte more than the file is long, so that the read that meets the end comes at once.
    std::size_t capacity = ec ? std::size_t(64 * 1024) : static_cast<std::size_t>(size) + 1;
    int readError = buffer.reserve(capacity) ? 0 : ENOMEM;
    while (!readError) {
        // A file of 100 bytes gets 101: the first read leaves one byte free and the next returns
        // 0, without growing. An unknown size starts at 65536, then 131072, and so on up to one
        // byte past the limit; that byte, once filled, proves the file too large.
        if (buffer.size_ == buffer.capacity_) {
            if (buffer.capacity_ > Max_Document_Bytes) break;
            if (!buffer.reserve(std::min(buffer.capacity_ * 2, Max_Document_Bytes + 1))) readError = ENOMEM;
            continue;
        }
        errno = 0;
        const std::size_t n = std::fread(buffer.data_ + buffer.size_, 1, buffer.capacity_ - buffer.size_, f);
        buffer.size_ += n;
        if (n == 0) {
            if (std::ferror(f)) readError = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(f);
    if (readError) return unreadable(reasonOf(readError));
    if (buffer.size_ > Max_Document_Bytes) return tooLarge();

    // Whitespace that is an element's only content is kept: an element holding one blank yields "
    // " from elementText, not the empty text.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const std::size_t length = buffer.size_;
    // The document owns the buffer from here on, even when parsing fails, since its nodes point
    // into it.
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace_own(buffer.release(), length, options, pugi::encoding_auto);
    if (result) return {};
    // A failed parse can leave the nodes built up to the error.
    doc.reset();
    if (result.status == pugi::status_out_of_memory) return unreadable(result.description());
    return {XmlLoadResult::Status::Malformed, quoted + " is not a well-formed XML document: " +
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
    // Text followed by a CDATA section makes two children and so gives nothing, although both are
    // text.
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
    // A member is not moved by a plain return; without the move the whole text would be copied.
    return std::move(writer.out);
}

bool saveXmlFile(const pugi::xml_document& doc, const fs::path& path, std::string& error) {
    return writeFileAtomically(path, serializeXml(doc), error);
}

}  // namespace raduvaviri
