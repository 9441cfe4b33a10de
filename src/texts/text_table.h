#pragma once

#include <array>
#include <filesystem>
#include <string>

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

    // Empties the table and fills it with the 900 built-in texts in index order.
    void Fill_Default_Texts();

private:
    std::array<std::string, Table_Size> texts_;
};

// The built-in English text of an index (" " for unlisted indices).
const std::string& builtInText(int index);

}  // namespace raduvaviri
