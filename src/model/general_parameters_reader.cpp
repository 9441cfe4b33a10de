#include "model/general_parameters_reader.h"

#include "model/integer.h"
#include "model/xml_document.h"

namespace raduvaviri {

int readHardwareType(const std::filesystem::path& parGenPath) {
    if (parGenPath.empty()) return 0;
    pugi::xml_document doc;
    if (!loadXmlFile(doc, parGenPath)) return 0;
    return integerOr(childText(documentRoot(doc), "Hardware_Type").value_or(""), 0);
}

}  // namespace raduvaviri
