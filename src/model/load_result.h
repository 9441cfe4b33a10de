#pragma once

#include <string>

namespace raduvaviri {

// Outcome of reading a project document into a record or a table.
struct LoadResult {
    enum class Status {
        Ok,          // the document was read
        Defaults,    // the document does not exist: the values are its defaults
        Malformed,   // a document is not well-formed XML; message names the file and the parser's reason
        Unreadable,  // a document exists but cannot be read; message names the file and the reason
    };
    Status status = Status::Ok;
    std::string message;

    // True when the values may be edited and saved: nothing on disk would be lost.
    bool usable() const { return status == Status::Ok || status == Status::Defaults; }
};

struct XmlLoadResult;

// The outcome of reading one XML file as a document load: a missing file means defaults.
LoadResult toLoadResult(const XmlLoadResult& xml);

}  // namespace raduvaviri
