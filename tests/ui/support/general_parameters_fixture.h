#pragma once

// The communication settings dialog on its own, with an open project in a
// temporary program folder, for the tests of TFParGen.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/workspace.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/dialogs/general_parameters_dialog.h"
#include "ui/widgets/app_context.h"

namespace raduvaviri::testing {

// A ParGen.xml holding the given elements, in that order.
inline std::string parGenDocument(const std::vector<std::pair<std::string, std::string>>& elements) {
    std::string text = "<GeneralParameter>";
    for (const auto& [name, value] : elements) text += "<" + name + ">" + value + "</" + name + ">";
    return text + "</GeneralParameter><!--SW_VERSION = 2.002-->";
}

inline const std::string Hardware_0 = parGenDocument({{"Hardware_Type", "0"}});
inline const std::string Hardware_1 = parGenDocument({{"Hardware_Type", "1"}});

// The dialog on its own, with an open project in a temporary program folder.
struct ParGenFixture {
    TempProgramDir dir;
    FakeInteraction ui;
    AppContext ctx{ui};
    std::unique_ptr<TFParGen> dialog;

    ParGenFixture() {
        Workspace& ws = ctx.workspace;
        setUpFolders(ws, dir.path());
        ws.projectname = "Plant_A";
        ws.Project_Dir = ws.Projects_Dir / "Plant_A";
        std::filesystem::create_directories(ws.Project_Dir / "bin");
        raduvaviri::Set_Files(ws);
        dialog = std::make_unique<TFParGen>(ctx);
    }
    void writeParGen(const std::string& text) { writeFile(ctx.workspace.File_ParGen, text); }
    // The document's bytes, "<none>" while it does not exist.
    std::string parGenText() const {
        const std::filesystem::path& file = ctx.workspace.File_ParGen;
        return std::filesystem::exists(file) ? readFile(file) : std::string("<none>");
    }
    // FormShow, then shown non-modally so that the test can drive it.
    bool open() {
        if (!dialog->FormShow()) return false;
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }
    template <typename T>
    T* control(const QString& name) const {
        return dialog->findChild<T*>(name);
    }
    // Types into a field as the user would: cleared, then the keys.
    void type(const QString& field, const QString& text) {
        QLineEdit* edit = control<QLineEdit>(field);
        QVERIFY2(edit, qPrintable(field));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

inline QList<QWidget*> canHardwareRows(const TFParGen& d) {
    return {d.L_CAN_Type,     d.CB_CAN_Type,       d.L_CAN_TO, d.E_CAN_TO, d.L_CAN_SendType,
            d.CB_CAN_SendType, d.L_CAN_OnTimerTime, d.E_CAN_OnTimerTime};
}

}  // namespace raduvaviri::testing
