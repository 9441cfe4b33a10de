#pragma once

#include <QIcon>
#include <QStyle>

namespace raduvaviri {

// The small pictures on the program's buttons, drawn by the program itself
// (decoding the style's picture files made every start noticeably slower).
// Each kind is drawn once per run, when a button showing it is first painted.
// They are drawn at the size they are shown in device pixels, on whole
// device pixels, so that they stay sharp and centred at every scale factor.
QIcon glyphIcon(QStyle::StandardPixmap kind);

// The small signs of the group boxes' corner buttons: a minus (collapse) or a
// plus (expand), 7 pixels wide at 100 %.
QIcon signGlyphIcon(bool plus);

}  // namespace raduvaviri
