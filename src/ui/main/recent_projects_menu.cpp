/*
 * Fills the menu just before it shows, through aboutToShow, so a change to the workspace's list
 * needs no refresh call from elsewhere.
 */
#include "ui/main/recent_projects_menu.h"

#include "texts/text_numbers.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

using namespace text_numbers;

RecentProjectsMenu::RecentProjectsMenu(AppContext& context, QWidget* parent) : QMenu(parent), ctx_(context) {
    setObjectName(QStringLiteral("Menu_Recent"));
    connect(this, &QMenu::aboutToShow, this, &RecentProjectsMenu::rebuild);
}

void RecentProjectsMenu::rebuild() {
    clear();
    const std::vector<std::string>& recent = ctx_.workspace.recentProjects;
    if (recent.empty()) {
        addAction(toQ(ctx_.text(No_Recent_Projects_Text)))->setEnabled(false);
        return;
    }
    for (const std::string& name : recent) {
        const QString qName = toQ(name);
        // A name is shown as it is: an "&" in it is no mnemonic.
        QAction* entry = addAction(QString(qName).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The lambda keeps its own copy of the unescaped name: for "A&B" the entry's text is
        // "A&&B", but projectPicked sends "A&B".
        connect(entry, &QAction::triggered, this, [this, qName] { emit projectPicked(qName); });
    }
}

}  // namespace raduvaviri
