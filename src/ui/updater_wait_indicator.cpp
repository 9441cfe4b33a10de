/*
 * Shows a waiting user that an updater is still at work, driven wholly by its owner. showStep()
 * sets the step line and the bar, while tick() works out the seconds since construction and runs
 * pending events so that the windows repaint. From construction to destruction an application-wide
 * event filter drops mouse, wheel, key and close events, those that tick() itself dispatches
 * included.
 */
#include "ui/updater_wait_indicator.h"

#include <algorithm>
#include <cstdint>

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
    stepLabel_ = new QLabel(this);
    stepLabel_->setObjectName(QStringLiteral("L_Updater_Step"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB_Updater_Step"));
    bar_->setRange(0, 0);  // busy until the updater reports a step with its size
    bar_->setTextVisible(false);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("L_Updater_Running"));
    layout->addWidget(stepLabel_);
    layout->addWidget(bar_);
    layout->addWidget(label_);
    setFixedWidth(360);
    // Started before the first tick(), which reads it; an unstarted QElapsedTimer has no
    // meaningful elapsed time.
    elapsed_.start();
    qApp->installEventFilter(this);
    tick();
}

// Input comes back only with this, so the owner has to destroy the indicator, not merely hide it.
UpdaterWaitIndicator::~UpdaterWaitIndicator() { qApp->removeEventFilter(this); }

bool UpdaterWaitIndicator::eventFilter(QObject* watched, QEvent* event) {
    // True ends an event before its receiver sees it; paint and timer events go through the
    // default branch.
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

QString UpdaterWaitIndicator::stepText() const { return stepLabel_->text(); }

void UpdaterWaitIndicator::showStep(const QString& caption, std::uint64_t done, std::uint64_t total) {
    stepLabel_->setText(caption);
    if (total == 0) {
        // A range of 0..0 is how QProgressBar shows work of unknown length.
        bar_->setRange(0, 0);
        return;
    }
    // In floating point: the byte counts are another program's word and may be
    // as large as it likes.
    const double fraction = static_cast<double>(std::min(done, total)) / static_cast<double>(total);
    bar_->setRange(0, Bar_Range);
    bar_->setValue(static_cast<int>(fraction * Bar_Range));
}

void UpdaterWaitIndicator::tick() {
    const int seconds = static_cast<int>(elapsed_.elapsed() / 1000);
    // The label changes once a second however often tick() is called; the initial -1 makes the
    // first call write it.
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        label_->setText(QStringLiteral("%1 is running: %2 s of %3 s").arg(program_).arg(seconds).arg(limitSeconds_));
    }
    // Keep painting; clicks and keys are dropped until the updater has ended.
    QApplication::processEvents();
}

}  // namespace raduvaviri
