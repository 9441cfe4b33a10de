#pragma once

// The core speaks UTF-8 std::string and std::filesystem::path; the interface
// converts once, here.

#include <filesystem>
#include <string>

#include <QString>

namespace raduvaviri {

inline QString toQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

inline std::string fromQ(const QString& text) { return text.toUtf8().toStdString(); }

inline QString pathToQ(const std::filesystem::path& path) {
    const auto u8 = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), static_cast<qsizetype>(u8.size()));
}

inline std::filesystem::path pathFromQ(const QString& text) {
    const QByteArray u8 = text.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u8.constData()),
                                               static_cast<std::size_t>(u8.size())));
}

}  // namespace raduvaviri
