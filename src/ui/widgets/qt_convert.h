#pragma once

// The core speaks UTF-8 std::string and std::filesystem::path; the interface
// converts once, here.

#include <filesystem>
#include <string>
#include <string_view>

#include <QString>

#include "texts/utf8_path.h"

namespace raduvaviri {

inline QString toQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

inline std::string fromQ(const QString& text) { return text.toUtf8().toStdString(); }

inline QString pathToQ(const std::filesystem::path& path) { return toQ(pathText(path)); }

inline std::filesystem::path pathFromQ(const QString& text) {
    const QByteArray u8 = text.toUtf8();
    return pathFromUtf8(std::string_view(u8.constData(), static_cast<std::size_t>(u8.size())));
}

}  // namespace raduvaviri
