/*
 * Maps the outcome of one XML read to a document outcome, passing the reader's message on only for
 * failures.
 */
#include "model/load_result.h"

#include "model/xml_document.h"

namespace raduvaviri {

LoadResult toLoadResult(const XmlLoadResult& xml) {
    switch (xml.status) {
    case XmlLoadResult::Status::Ok: return {};
    case XmlLoadResult::Status::Missing: return {LoadResult::Status::Defaults, {}};
    case XmlLoadResult::Status::Malformed: return {LoadResult::Status::Malformed, xml.message};
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumerators.
    case XmlLoadResult::Status::Unreadable: break;
    }
    return {LoadResult::Status::Unreadable, xml.message};
}

}  // namespace raduvaviri
