/*
 * Gets the stored Hardware_Type for the update dialog; an empty path, a failed load and an absent
 * or non-integer element all give 0.
 */
#include "model/general_parameters_reader.h"

#include "model/general_parameter_table.h"
#include "model/xml_document.h"

namespace raduvaviri {

int readHardwareType(const std::filesystem::path& parGenPath) {
    if (parGenPath.empty()) return Update_Hardware_Type_Without_Document;
    pugi::xml_document doc;
    if (!loadXmlFile(doc, parGenPath)) return Update_Hardware_Type_Without_Document;
    return elementInteger(documentRoot(doc), GeneralField::Hardware_Type);
}

}  // namespace raduvaviri
