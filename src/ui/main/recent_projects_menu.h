#pragma once

#include <QMenu>

#include "ui/widgets/app_context.h"

namespace raduvaviri {

// The recently opened projects of the settings, most recent first, each
// entry a project's name; rebuilt from the workspace each time it opens. While
// the list is empty it holds one greyed entry that says so.
class RecentProjectsMenu : public QMenu {
    Q_OBJECT
public:
    RecentProjectsMenu(AppContext& context, QWidget* parent);

    // The entries as the workspace has them now.
    void rebuild();

signals:
    // An entry was picked: the project's name as the settings hold it.
    void projectPicked(const QString& name);

private:
    AppContext& ctx_;
};

}  // namespace raduvaviri
