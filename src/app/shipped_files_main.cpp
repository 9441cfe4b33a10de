// raduvaviri-shipped-files FOLDER [LANGUAGE_FILE...]: writes the files an
// installation ships in its LANGUAGE folder: English.lng, the built-in texts
// as the template that translators start from, the translations given (each
// copied after it has been read back), a flag picture for each language and
// DefaultFlag.bmp. Run by the build; not installed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/atomic_file.h"
#include "model/file_io.h"
#include "model/product.h"
#include "model/workspace.h"
#include "texts/document_limits.h"
#include "texts/language.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// The options page shows a flag on a 48 x 48 picture whose bottom-left colour
// is transparent: the flag is 44 x 30 in the middle, a frame around it.
constexpr int Picture_Size = 48;
constexpr int Flag_Width = 44;
constexpr int Flag_Height = 30;
constexpr Rgb Transparent = {255, 0, 255};
constexpr Rgb Frame_Color = {60, 60, 60};

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 24-bit uncompressed BMP of Picture_Size x Picture_Size; flag(x, y) paints the flag's
// own pixels with (0, 0) at its top left.
std::string flagBitmap(const std::function<Rgb(double x, double y)>& flag) {
    const std::uint32_t rowBytes = Picture_Size * 3;  // already a multiple of 4
    const std::uint32_t pixelBytes = rowBytes * Picture_Size;
    std::string out = "BM";
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, Picture_Size);
    put32(out, Picture_Size);  // bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    const int left = (Picture_Size - Flag_Width) / 2;
    const int top = (Picture_Size - Flag_Height) / 2;
    for (int row = Picture_Size - 1; row >= 0; --row) {
        for (int column = 0; column < Picture_Size; ++column) {
            const int x = column - left;
            const int y = row - top;
            Rgb c = Transparent;
            if (x >= -1 && x <= Flag_Width && y >= -1 && y <= Flag_Height) c = Frame_Color;
            if (x >= 0 && x < Flag_Width && y >= 0 && y < Flag_Height) c = flag(x + 0.5, y + 0.5);
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
        }
    }
    return out;
}

// The Union Flag: blue field, white and red diagonals, the red cross on white.
Rgb unionFlag(double x, double y) {
    constexpr Rgb blue = {1, 33, 105}, white = {255, 255, 255}, red = {200, 16, 46};
    const double w = Flag_Width, h = Flag_Height;
    const double cx = std::abs(x - w / 2), cy = std::abs(y - h / 2);
    if (cx < h / 10 || cy < h / 10) return red;
    if (cx < h / 6 || cy < h / 6) return white;
    // Distance from the diagonal through the quadrant's corner, in units of the height.
    const double diagonal = std::abs(cy * w - cx * h) / std::hypot(w, h);
    if (diagonal < h / 30) return red;
    if (diagonal < h / 10) return white;
    return blue;
}

// Flags of stripes of equal width (vertical) or of the heights given (horizontal).
Rgb verticalStripes(double x, const Rgb (&colors)[3]) { return colors[std::min(2, static_cast<int>(x * 3 / Flag_Width))]; }

Rgb horizontalStripes(double y, std::initializer_list<std::pair<double, Rgb>> stripes) {
    double top = 0;
    for (const auto& [share, color] : stripes) {
        top += share * Flag_Height;
        if (y < top) return color;
    }
    return std::prev(stripes.end())->second;
}

// The flags of the shipped languages' countries, by locale.
Rgb frenchFlag(double x, double) {
    static constexpr Rgb colors[3] = {{0, 35, 149}, {255, 255, 255}, {237, 41, 57}};
    return verticalStripes(x, colors);
}
Rgb italianFlag(double x, double) {
    static constexpr Rgb colors[3] = {{0, 146, 70}, {255, 255, 255}, {206, 43, 55}};
    return verticalStripes(x, colors);
}
Rgb germanFlag(double, double y) {
    return horizontalStripes(y, {{1.0 / 3, {0, 0, 0}}, {1.0 / 3, {221, 0, 0}}, {1.0 / 3, {255, 206, 0}}});
}
Rgb spanishFlag(double, double y) {
    return horizontalStripes(y, {{0.25, {170, 21, 27}}, {0.5, {241, 191, 0}}, {0.25, {170, 21, 27}}});
}
Rgb polishFlag(double, double y) { return horizontalStripes(y, {{0.5, {255, 255, 255}}, {0.5, {220, 20, 60}}}); }

using Flag = Rgb (*)(double, double);

Flag flagOfLocale(const std::string& locale) {
    static constexpr std::pair<std::string_view, Flag> Flags[] = {
        {"fr", frenchFlag}, {"de", germanFlag}, {"it", italianFlag}, {"es", spanishFlag}, {"pl", polishFlag},
    };
    for (const auto& [name, flag] : Flags) {
        if (name == locale) return flag;
    }
    return nullptr;
}

// A plain flag for languages without a picture of their own.
Rgb defaultFlag(double, double y) {
    constexpr Rgb light = {225, 225, 225}, dark = {150, 150, 150};
    return y < Flag_Height / 3.0 || y >= 2 * Flag_Height / 3.0 ? dark : light;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "raduvaviri-shipped-files: %s\n", message.c_str());
    return false;
}

bool write(const fs::path& file, const std::string& bytes) {
    std::string error;
    return writeFileAtomically(file, bytes, error) || fail(error);
}

// A translation is shipped as it is, once it reads back with its own locale
// and a text for every built-in text; its flag is that of its locale.
bool shipTranslation(const fs::path& folder, const fs::path& source) {
    const std::string name = pathText(source.filename());
    TextTable texts;
    for (int i = 0; i < texts.size(); ++i) texts.setText(i, " ");
    std::string version;
    if (!Load_Lang_File(texts, source, version)) return fail("cannot read " + pathText(source));
    for (int i = 0; i < texts.size(); ++i) {
        if (builtInText(i) != " " && texts.text(i) == " ")
            return fail(name + " has no text STR" + std::to_string(i));
    }
    const Flag flag = flagOfLocale(texts.locale());
    if (!flag) return fail(name + " names no locale with a flag (a \"//LOCALE\" line)");
    const std::optional<std::string> bytes = file_io::readSmallFile(source, Max_Document_Bytes);
    if (!bytes) return fail("cannot read " + pathText(source));
    return write(folder / source.filename(), *bytes) &&
           write(folder / source.filename().replace_extension(".bmp"), flagBitmap(flag));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view argument = argc >= 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::printf("Usage: raduvaviri-shipped-files FOLDER [LANGUAGE_FILE...]\n"
                    "Writes the shipped language file English.lng (the built-in texts), the\n"
                    "translations given, a flag for each language and DefaultFlag.bmp into FOLDER.\n");
        return 0;
    }
    if (argument == "--version") {
        std::printf("%s", versionLine("raduvaviri-shipped-files").c_str());
        return 0;
    }
    // A folder name that starts with "-" is given as ./-name.
    if (argc < 2 || argument.empty() || argument[0] == '-') {
        std::fprintf(stderr, "Usage: raduvaviri-shipped-files FOLDER [LANGUAGE_FILE...]\n");
        return 2;
    }
    const fs::path folder = pathFromUtf8(argv[1]);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const TextTable texts;
    bool ok = write(folder / "English.lng", languageFileText(texts, std::string(Program_Version))) &&
              write(folder / "English.bmp", flagBitmap(unionFlag)) &&
              write(folder / "DefaultFlag.bmp", flagBitmap(defaultFlag));
    for (int i = 2; ok && i < argc; ++i) ok = shipTranslation(folder, pathFromUtf8(argv[i]));
    return ok ? 0 : 1;
}
