#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace raduvaviri {

// The tool tip of a control whose caption may be cut: the whole caption, then
// the control's own hint on a line of its own, when the caption is cut; the
// hint alone otherwise.
QString captionToolTip(const QString& caption, bool cut, const QString& hint);

// Puts a caption from the text table into a label, a button (flat, push, check
// box or radio button) or a group box, with its hint (may be empty) as the
// tool tip. A caption that needs more room than the control gives it shows cut
// with "…", and the tool tip then begins with the whole caption. The control
// fits its caption again whenever it is resized or its font changes.
//
// textRoom: the pixels the caption may take; 0 for what the control's own
// width leaves (a group box whose corner holds buttons gives less).
void setFittedText(QWidget* control, const QString& caption, const QString& hint = QString(), int textRoom = 0);

// The same for a label or check box that is sized to its caption: it takes
// the caption's width, but its right edge stays at or left of maxRight (in its
// parent); maxRight 0 for the parent's width less a margin of 8, followed when
// the parent is resized.
void setSizedText(QWidget* control, const QString& caption, const QString& hint = QString(), int maxRight = 0);

// For a drop-down list whose entries come from the text table, called after it
// is filled: the entry it shows is cut with "…" when the list is too narrow for
// it, each entry has its whole text as tool tip, and the list's tool tip is
// the whole shown entry (when cut) followed by the hint.
void fitListEntries(QComboBox* list, const QString& hint = QString());
bool elidesEntries(const QComboBox* list);

// The caption last given to setFittedText or setSizedText; the control's own
// text when it never was.
QString fullText(const QWidget* control);

// Whether the control shows its caption cut with "…".
bool isElided(const QWidget* control);

// What the control shows of its caption: its text, or for a flat button,
// which cuts its caption as it paints, the cut caption.
QString shownText(const QWidget* control);

}  // namespace raduvaviri
