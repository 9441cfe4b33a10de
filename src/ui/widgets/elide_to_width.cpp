/*
 * Measures first, so a fitting text returns unchanged; a negative width counts as 0 when cutting.
 */
#include "ui/widgets/elide_to_width.h"

#include <algorithm>

#include <QFontMetrics>

namespace raduvaviri {

QString elideToWidth(const QFontMetrics& metrics, const QString& text, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

}  // namespace raduvaviri
