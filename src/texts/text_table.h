#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>

namespace raduvaviri {

// The 900 interface texts by index (UTF-8). Every index exists; an index that
// carries no interface text holds a single blank.
class TextTable {
public:
    static constexpr int Table_Size = 900;

    TextTable();  // filled with the built-in English texts

    // The text at index (0 to 899). An index outside the table gives " ".
    const std::string& text(int index) const;
    const std::string& operator[](int index) const { return text(index); }
    void setText(int index, std::string value);
    int size() const { return Table_Size; }

    // Empties the table and fills it with the 900 built-in texts in index order;
    // the locale becomes empty.
    void Fill_Default_Texts();

    // The locale of the texts ("fr", "pt_BR"): what ties a language file to the
    // translations of the toolkit's own texts. Empty when none is known.
    const std::string& locale() const { return locale_; }
    void setLocale(std::string value) { locale_ = std::move(value); }

private:
    std::array<std::string, Table_Size> texts_;
    std::string locale_;
};

// The built-in English text of an index (" " for unlisted indices).
const std::string& builtInText(int index);

}  // namespace raduvaviri
