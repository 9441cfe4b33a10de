#pragma once

#include <QByteArray>
#include <QUrl>

namespace raduvaviri {

// The entry point of the HTTP module, found by name when the module is loaded.
inline constexpr char Http_Get10_Symbol[] = "raduvaviri_httpGet10";
using HttpGet10Function = bool (*)(const QUrl& url, int timeoutMs, QByteArray& body);

}  // namespace raduvaviri
