#pragma once

#include <QString>

class QFontMetrics;

namespace raduvaviri {

// The text cut at its end with "…" so that it takes at most width pixels in
// the font; the text itself when it fits.
QString elideToWidth(const QFontMetrics& metrics, const QString& text, int width);

}  // namespace raduvaviri
