#pragma once

// The program's icon: the maker's logo of packaging/raduvaviri.svg (a disc
// with an "N"), drawn by the program so that no image plugin is needed.

#include <QIcon>
#include <QPixmap>

namespace raduvaviri {

// The logo at size x size pixels, on a transparent ground.
QPixmap programLogo(int size);

// The logo at the sizes window systems ask for, 16 to 256 pixels.
QIcon programIcon();

}  // namespace raduvaviri
