#include "texts/text_table.h"

namespace raduvaviri {

namespace {
const std::string Blank = " ";
}

TextTable::TextTable() { Fill_Default_Texts(); }

const std::string& TextTable::text(int index) const {
    if (index < 0 || index >= Table_Size) return Blank;
    return texts_[static_cast<std::size_t>(index)];
}

void TextTable::setText(int index, std::string value) {
    if (index < 0 || index >= Table_Size) return;
    texts_[static_cast<std::size_t>(index)] = std::move(value);
}

void TextTable::Fill_Default_Texts() {
    for (int i = 0; i < Table_Size; ++i) texts_[static_cast<std::size_t>(i)] = builtInText(i);
    locale_.clear();
}

}  // namespace raduvaviri
