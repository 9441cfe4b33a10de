// raduvaviri-shipped-files FOLDER: writes the files an installation ships in
// its LANGUAGE folder: English.lng, the built-in texts as the template that
// translators start from, and the flag pictures English.bmp and
// DefaultFlag.bmp. Run by the build; not installed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "model/atomic_file.h"
#include "model/product.h"
#include "model/workspace.h"
#include "texts/language.h"
#include "texts/text_table.h"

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

// A plain flag for languages without a picture of their own.
Rgb defaultFlag(double, double y) {
    constexpr Rgb light = {225, 225, 225}, dark = {150, 150, 150};
    return y < Flag_Height / 3.0 || y >= 2 * Flag_Height / 3.0 ? dark : light;
}

bool write(const fs::path& file, const std::string& bytes) {
    std::string error;
    if (writeFileAtomically(file, bytes, error)) return true;
    std::fprintf(stderr, "raduvaviri-shipped-files: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::printf("Usage: raduvaviri-shipped-files FOLDER\n"
                    "Writes the shipped language file English.lng (the built-in texts) and the flags\n"
                    "English.bmp and DefaultFlag.bmp into FOLDER.\n");
        return 0;
    }
    if (argument == "--version") {
        std::printf("%s", versionLine("raduvaviri-shipped-files").c_str());
        return 0;
    }
    // A folder name that starts with "-" is given as ./-name.
    if (argc != 2 || argument.empty() || argument[0] == '-') {
        std::fprintf(stderr, "Usage: raduvaviri-shipped-files FOLDER\n");
        return 2;
    }
    const fs::path folder = pathFromUtf8(argv[1]);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const TextTable texts;
    const bool ok = write(folder / "English.lng", languageFileText(texts, std::string(Program_Version))) &&
                    write(folder / "English.bmp", flagBitmap(unionFlag)) &&
                    write(folder / "DefaultFlag.bmp", flagBitmap(defaultFlag));
    return ok ? 0 : 1;
}
