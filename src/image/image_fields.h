#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "image/image_buffer.h"

namespace raduvaviri {

enum class ByteOrder { Little, Big };

// One field of a record of an image. An array field holds count elements of
// width bytes each, one after another.
struct ImageField {
    std::string_view name;
    int offset = 0;  // from the start of the record
    int width = 0;   // of one element: 1, 2 or 4 bytes
    ByteOrder order = ByteOrder::Little;
    std::optional<std::uint32_t> fixed;  // the value every image holds here
    int count = 1;

    constexpr ImageField(std::string_view name, int offset, int width, ByteOrder order = ByteOrder::Little,
                         std::optional<std::uint32_t> fixed = std::nullopt, int count = 1)
        : name(name), offset(offset), width(width), order(order), fixed(fixed), count(count) {}

    constexpr int at(int index) const { return offset + width * index; }
    constexpr int end() const { return at(count); }
};

// A record of an image: its size and its fields in offset order. Bytes that
// no field covers are zero.
struct ImageRecord {
    std::string_view name;
    int size = 0;
    std::span<const ImageField> fields;
};

// Fields in offset order, none overlapping another or the end of the record,
// each 1, 2 or 4 bytes wide, and a fixed value that fits its width.
constexpr bool wellFormed(const ImageRecord& record) {
    int covered = 0;
    for (const ImageField& f : record.fields) {
        if (f.width != 1 && f.width != 2 && f.width != 4) return false;
        if (f.count < 1 || f.offset < covered || f.end() > record.size) return false;
        if (f.fixed && f.width < 4 && *f.fixed >> (8 * f.width) != 0) return false;
        covered = f.end();
    }
    return true;
}

// Element index of field in the record that starts at position of bytes. The
// caller has checked that the record lies within bytes.
std::uint32_t readField(std::string_view bytes, std::size_t record, const ImageField& field, int index = 0);

// Stores the low bits of value that fit the field.
void writeField(Image_Buffer& buffer, int record, const ImageField& field, std::uint32_t value, int index = 0);

// Clears the record and stores its fixed values; returns the position after it.
int writeFixedFields(Image_Buffer& buffer, int record, const ImageRecord& layout);

}  // namespace raduvaviri
