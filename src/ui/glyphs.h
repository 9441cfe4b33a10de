#pragma once

#include <QIcon>
#include <QStyle>

namespace raduvaviri {

// The small pictures on the program's buttons, drawn by the program itself
// (decoding the style's picture files made every start noticeably slower).
// Each kind is drawn once per run, when a button showing it is first painted.
QIcon glyphIcon(QStyle::StandardPixmap kind);

}  // namespace raduvaviri
