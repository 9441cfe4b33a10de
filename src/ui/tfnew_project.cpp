#include "ui/tfnew_project.h"
#include "ui/enter_key.h"

#include <filesystem>
#include <system_error>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include "model/project_name.h"
#include "ui/dialog_look.h"
#include "ui/flat_button.h"
#include "ui/qt_convert.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

constexpr int kClientWidth = 331;
constexpr int kClientHeight = 162;

enum class Existing { None, Folder, Other };

// What PROJECTS already holds under this name, letter case ignored, so that a
// project folder stays unique when the projects move between Windows and Linux.
Existing existingEntry(const fs::path& projectsDir, const QString& name) {
    std::error_code ec;
    for (fs::directory_iterator it(projectsDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (pathToQ(it->path().filename()).compare(name, Qt::CaseInsensitive) != 0) continue;
        std::error_code typeError;
        return it->is_directory(typeError) ? Existing::Folder : Existing::Other;
    }
    // A folder that cannot be listed still answers for the exact name.
    std::error_code existsError;
    if (fs::is_directory(projectsDir / pathFromQ(name), existsError)) return Existing::Folder;
    return Existing::None;
}

}  // namespace

TFNew_Project::TFNew_Project(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FNew_Project"));
    FormCreate();
}

void TFNew_Project::FormCreate() {
    applyWindowLook(this);
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 70, 297, 18);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 22);
    E_New_Proj->installEventFilter(this);

    const TitlePanel title = makeTitlePanel(this, kClientWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setGeometry(0, kClientHeight - 40, kClientWidth, 40);

    Btn_OK = makeFlatButton(P_Button, "Btn_OK", QRect(85, 6, 110, 28), QStyle::SP_DialogApplyButton);
    Btn_Cancel = makeFlatButton(P_Button, "Btn_Cancel", QRect(203, 6, 110, 28), QStyle::SP_DialogCancelButton);
    // Enter in the name box is handled on its release, never by a default button.
    for (FlatButton* b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(toQ(ctx_.text(100)));
    L_SW_Desc->setText(toQ(ctx_.text(101)));
    Label1->setText(toQ(ctx_.text(102)));
    Btn_OK->setText(toQ(ctx_.text(103)));
    Btn_Cancel->setText(toQ(ctx_.text(104)));
    E_New_Proj->setToolTip(toQ(ctx_.text(108)));
    Btn_OK->setToolTip(toQ(ctx_.text(109)));
    Btn_Cancel->setToolTip(toQ(ctx_.text(110)));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    // Forgets a press recorded in an earlier showing, so that it is not paired with a release in
    // this one.
    enterPressedInName_ = false;
}

bool TFNew_Project::eventFilter(QObject* watched, QEvent* event) {
    // An Enter that was acted on goes no further; other events take the normal path.
    if (watched == E_New_Proj && onEnterReleased(event, enterPressedInName_, [this] { Btn_OKClick(); })) return true;
    return QDialog::eventFilter(watched, event);
}

void TFNew_Project::Btn_OKClick() {
    Workspace& ws = ctx_.workspace;
    const QString typed = E_New_Proj->text();  // taken as typed, not trimmed
    const std::string name = fromQ(typed);
    if (name.empty()) {
        ctx_.interaction.error(ctx_.text(107));
        return;
    }
    // The name becomes a path: nothing may be created outside PROJECTS or under
    // a name that Windows cannot store.
    if (!isSafeProjectName(name)) {
        ctx_.interaction.error(ctx_.text(105));
        return;
    }
    switch (existingEntry(ws.Projects_Dir, typed)) {
    case Existing::Folder: ctx_.interaction.error(ctx_.text(106)); return;
    case Existing::Other: ctx_.interaction.error(ctx_.text(105)); return;
    case Existing::None: break;
    }
    const fs::path folder = projectFolder(ws, name);
    std::error_code ec;
    if (!fs::create_directory(folder, ec) || ec) {
        ctx_.interaction.error(ctx_.text(105));
        return;
    }
    // A bin folder that cannot be made is not reported: the project opens, and
    // writing the images will say what is wrong.
    fs::create_directories(folder / "bin", ec);

    ws.projectname = name;
    ws.Project_Dir = folder;
    raduvaviri::Set_Files(ws);
    accept();
}

}  // namespace raduvaviri
