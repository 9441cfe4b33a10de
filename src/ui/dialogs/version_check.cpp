#include "ui/dialogs/version_check.h"

#include <QLibrary>

#include <filesystem>
#include <system_error>

#include "http/http_get10.h"
#include "model/product.h"
#include "model/version.h"
#include "model/workspace_location.h"
#include "ui/widgets/qt_convert.h"

#ifdef RADUVAVIRI_HTTP_LINKED
extern "C" bool raduvaviri_httpGet10(const QUrl& url, int timeoutMs, QByteArray& body);
#endif

namespace raduvaviri {

bool httpGet10(const QUrl& url, int timeoutMs, QByteArray& body) {
    body.clear();
#ifdef RADUVAVIRI_HTTP_LINKED
    return raduvaviri_httpGet10(url, timeoutMs, body);
#else
    // Loaded by its full path, never a search, at the first query and kept for
    // the rest of the run: beside the program (a build, a Windows program
    // folder), else from the library folder of the installation.
    static const HttpGet10Function transfer = [] {
        const std::filesystem::path folder = executableFolder();
        std::filesystem::path file = folder / RADUVAVIRI_HTTP_MODULE;
#ifdef RADUVAVIRI_HTTP_FROM_PROGRAM
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) file = folder / RADUVAVIRI_HTTP_FROM_PROGRAM / RADUVAVIRI_HTTP_MODULE;
#endif
        QLibrary module(pathToQ(file.lexically_normal()));
        return reinterpret_cast<HttpGet10Function>(module.resolve(Http_Get10_Symbol));
    }();
    return transfer && transfer(url, timeoutMs, body);
#endif
}

VersionCheck::VersionCheck() : base_(toQ(std::string(Maker_Site))) {}

QUrl VersionCheck::queryUrl() const {
    QString base = base_;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + toQ(versionQueryTarget(SW_Code)));
}

bool VersionCheck::fetchReply(QByteArray& body) const { return httpGet10(queryUrl(), timeoutMs_, body); }

bool VersionCheck::Check_Version() const {
    QByteArray reply;
    if (!fetchReply(reply)) reply.clear();
    return isNewerVersion(reply.toStdString(), Program_Version);
}

}  // namespace raduvaviri
