#include "ui/updater_wait_indicator.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/dialog_look.h"

namespace raduvaviri {

UpdaterWaitIndicator::UpdaterWaitIndicator(QWidget* parent, const QString& program, int limitSeconds)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      program_(program),
      limitSeconds_(limitSeconds) {
    setObjectName(QStringLiteral("UpdaterWaitIndicator"));
    applyWindowLook(this);
    setWindowTitle(program);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("L_Updater_Running"));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, limitSeconds_);
    bar_->setTextVisible(false);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    setFixedWidth(360);
    elapsed_.start();
    qApp->installEventFilter(this);
    tick();
}

UpdaterWaitIndicator::~UpdaterWaitIndicator() { qApp->removeEventFilter(this); }

bool UpdaterWaitIndicator::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Close:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

QString UpdaterWaitIndicator::text() const { return label_->text(); }

void UpdaterWaitIndicator::tick() {
    const int seconds = static_cast<int>(elapsed_.elapsed() / 1000);
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        label_->setText(QStringLiteral("%1 is running: %2 s of %3 s").arg(program_).arg(seconds).arg(limitSeconds_));
        bar_->setValue(std::min(seconds, limitSeconds_));
    }
    // Keep painting; clicks and keys are dropped until the updater has ended.
    QApplication::processEvents();
}

}  // namespace raduvaviri
