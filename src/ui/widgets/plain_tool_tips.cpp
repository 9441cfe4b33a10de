/*
 * Answers tool tip events for the whole application through one event filter on qApp, escaping
 * each tip before it is shown. Events it leaves alone go on to their widget as usual.
 */
#include "ui/widgets/plain_tool_tips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace raduvaviri {

namespace {

class PlainToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip = widget->toolTip();
        QRect area;
        // An item view's tip is its cell's (the rule grid's findings quote what a cell holds).
        if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget()); view && view->viewport() == widget) {
            // The event went to the viewport, so its position is already in the coordinates
            // indexAt() expects.
            const QModelIndex index = view->indexAt(help->pos());
            tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
            area = view->visualRect(index);
        }
        // Nothing of its own: shown, or hidden, as before.
        if (tip.isEmpty()) return false;
        // Escaping makes "<b>" appear as typed, and WhiteSpacePre keeps line breaks such as the
        // one captionToolTip() puts before the hint. Leaving the area hides a cell's tip.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre), widget, area,
                           widget->toolTipDuration());
        return true;
    }
};

}  // namespace

void showToolTipsAsPlainText() {
    static QPointer<PlainToolTips> installed;
    // Without an application the call does nothing, and a later call can still install the filter.
    if (installed || !qApp) return;
    installed = new PlainToolTips(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace raduvaviri
