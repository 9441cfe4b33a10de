#include "ui/rule_editors/rule_grid.h"

#include <QKeyEvent>

namespace raduvaviri {

RuleGrid::RuleGrid(QWidget* parent) : QTableView(parent) {}

void RuleGrid::keyboardSearch(const QString&) {}

void RuleGrid::commitOpenEditor() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void RuleGrid::keyPressEvent(QKeyEvent* event) {
    struct ClipboardKey {
        QKeySequence::StandardKey key;
        void (RuleGrid::*signal)();
    };
    static constexpr ClipboardKey Clipboard_Keys[] = {
        {QKeySequence::Copy, &RuleGrid::copyRequested},
        {QKeySequence::Cut, &RuleGrid::cutRequested},
        {QKeySequence::Paste, &RuleGrid::pasteRequested},
        {QKeySequence::Delete, &RuleGrid::clearRequested},
    };
    if (state() != EditingState) {
        for (const ClipboardKey& k : Clipboard_Keys) {
            if (!event->matches(k.key)) continue;
            emit(this->*k.signal)();
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!text.isEmpty() && text.front().isPrint() && !modified && state() != EditingState) {
        // A click on the current cell starts its edit only after the double
        // click interval, and until then the view refuses to edit on a key.
        // An edit asked for as by a change of the current cell stops that
        // wait and opens nothing (the grid does not edit on such a change),
        // so the key below opens the editor and goes into it.
        edit(currentIndex(), CurrentChanged, nullptr);
    }
    QTableView::keyPressEvent(event);
}

}  // namespace raduvaviri
