/*
 * Shows widgets' tool tips literally, markup characters included, through one event filter on the
 * application object, which sees each tool tip event before its widget does.
 */
#include "ui/plain_tool_tips.h"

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
        const QString tip = widget->toolTip();
        // Item views and widgets without a tip of their own show theirs as before.
        if (tip.isEmpty()) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        // The conversion escapes the tip, so "<b>" shows as those three characters; WhiteSpacePre
        // keeps its line breaks and spaces.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre), widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
};

}  // namespace

void showToolTipsAsPlainText() {
    static QPointer<PlainToolTips> installed;
    // The QPointer turns null when the application deletes its filter, so a later application gets
    // a new one.
    if (installed || !qApp) return;
    installed = new PlainToolTips(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace raduvaviri
