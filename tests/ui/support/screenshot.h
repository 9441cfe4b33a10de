#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace raduvaviri::testing {

// Writes window.png into the folder named by RADUVAVIRI_SCREENSHOTS, when set.
void saveScreenshot(QWidget* window, const QString& name);

// Visible labels, buttons and check boxes of a window whose text needs more
// room than they have, one line each ("L_Name: text"); empty when all fit.
QStringList unclippedTexts(QWidget* window);

}  // namespace raduvaviri::testing
