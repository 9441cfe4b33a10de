/*
 * Lets the user pick a device by serial port or IP address, then updates it, compares it with the
 * open project or reads it into a new one. Form_Type selects the serial (0) or TCP/IP (1) form,
 * and a set keep_ switches to reading; FormShow lays out the panels from both, so they must be set
 * before the dialog is shown. An update builds a parameter text for startProgram_ and stores the
 * choices in the workspace. Comparing and reading both go through readChosenDevice and work on the
 * image folder it returns.
 */
#include "ui/update/update_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>

#include "image/image_comparison.h"
#include "image/image_project_writer.h"
#include "image/image_source.h"
#include "model/project_layout.h"
#include "texts/text_numbers.h"
#include "ui/update/device_comparison_window.h"
#include "ui/update/device_platform.h"
#include "ui/widgets/address_keys.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"
#include "update/device_read_command.h"
#include "update/reachability_check.h"
#include "update/update_status.h"
#include "update/updater_command_line.h"
#include "update/updater_outcome.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

constexpr int Dialog_Width = 449;

// The height given here is what stack() later adds up to place the panels below one another.
QWidget* makePanel(QWidget* parent, const char* name, int height) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->resize(Dialog_Width, height);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width = 420) {
    auto* label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, 16);
    return label;
}

}  // namespace

// Builds the panels for all forms once and hides them; FormShow decides which ones appear. The
// context and the platform are kept by reference and must outlive the dialog.
TFBoot::TFBoot(AppContext& context, DevicePlatform& platform, StartProgram startProgram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context),
      platform_(platform),
      startProgram_(std::move(startProgram)) {
    setObjectName(QStringLiteral("FBoot"));
    applyWindowLook(this);
    setModal(true);

    createTitlePanel(this, Dialog_Width);

    P_Button = makeButtonPanel(this, Dialog_Width);
    Btn_Cancel = makeFlatButton(P_Button, "Btn_Cancel", QRect(16, 6, 110, 28), QStyle::SP_DialogCancelButton);
    Btn_Update = makeFlatButton(P_Button, "Btn_Update", QRect(132, 6, 228, 28), QStyle::SP_ArrowDown);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    P_IP_Address = makePanel(this, "P_IP_Address", 49);
    L_IP_Address = makeLabel(P_IP_Address, "L_IP_Address", 16, 4);
    const int lefts[4] = {35, 91, 147, 203};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), P_IP_Address);
        edit->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        edit->setGeometry(lefts[i], 23, 41, 21);
        // Sends the box's events through eventFilter, which handles the full stop between address
        // boxes.
        edit->installEventFilter(this);
        E_IP[static_cast<std::size_t>(i)] = edit;
        if (i > 0) {
            auto* dot = plainLabel(P_IP_Address, QStringLiteral("."));
            dot->setObjectName(QStringLiteral("Label%1").arg(i + 1));
            // The dot sits in the 15-pixel gap between two boxes: the first ends at 35 + 41 = 76,
            // the second starts at 91, and its dot covers 79 to 87.
            dot->setGeometry(lefts[i] - 12, 26, 8, 16);
            dot->setAlignment(Qt::AlignCenter);
        }
    }

    P_Options = makePanel(this, "P_Options", 72);
    L_Update_Option = makeLabel(P_Options, "L_Update_Option", 16, 4);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
    CB_Update_Options->setGeometry(35, 23, 382, 22);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    CB_Update_Option_Read_Back->setGeometry(16, 50, 400, 18);

    P_Serial = makePanel(this, "P_Serial", 51);
    L_COM_Port = makeLabel(P_Serial, "L_COM_Port", 16, 4);
    CB_COM_Port = new QComboBox(P_Serial);
    CB_COM_Port->setObjectName(QStringLiteral("CB_COM_Port"));
    CB_COM_Port->setGeometry(35, 23, 342, 22);
    Btn_COM_List = makeFlatButton(P_Serial, "Btn_COM_List", QRect(383, 18, 34, 28), QStyle::SP_BrowserReload,
                                  FlatButton::skyBlue());
    connect(Btn_COM_List, &QPushButton::clicked, this, &TFBoot::Btn_COM_ListClick);

    P_Compare = makePanel(this, "P_Compare", 36);
    Btn_Compare = makeFlatButton(P_Compare, "Btn_Compare", QRect(16, 4, 228, 28), QStyle::SP_FileDialogContentsView,
                                 FlatButton::skyBlue());
    connect(Btn_Compare, &QPushButton::clicked, this, &TFBoot::Btn_CompareClick);

    P_Device_Kind = makePanel(this, "P_Device_Kind", 51);
    L_Device_Kind = makeLabel(P_Device_Kind, "L_Device_Kind", 16, 4);
    CB_Device_Kind = new QComboBox(P_Device_Kind);
    CB_Device_Kind->setObjectName(QStringLiteral("CB_Device_Kind"));
    CB_Device_Kind->setGeometry(35, 23, 382, 22);
    connect(CB_Device_Kind, &QComboBox::currentIndexChanged, this, &TFBoot::CB_Device_KindChange);

    P_IP_Address->hide();
    P_Options->hide();
    P_Serial->hide();
    P_Compare->hide();
    P_Device_Kind->hide();
    // With no panels the dialog is just the title area and the buttons until FormShow runs.
    stack({});
}

// Defined here because the header only forward-declares DeviceComparisonWindow, and destroying the
// unique_ptr needs the complete type.
TFBoot::~TFBoot() = default;

// Sets the texts for the current form and for updating or reading. It refills the option and
// device kind lists, which loses their selection, so FormShow calls it before selectUpdateOption.
void TFBoot::Set_Lang() {
    const bool reading = readingIntoProject();
    if (reading) {
        setWindowTitle(toQ(ctx_.text(Read_Into_Project_Texts)));
        setFittedText(L_SW_Desc, toQ(ctx_.text(Read_Into_Project_Texts + 1)));
    } else if (Form_Type == 0) {
        setWindowTitle(toQ(ctx_.text(700)));
        setFittedText(L_SW_Desc, toQ(ctx_.text(701)));
    } else if (Form_Type == 1) {
        setWindowTitle(toQ(ctx_.text(702)));
        setFittedText(L_SW_Desc, toQ(ctx_.text(703)));
    }
    setFittedText(L_IP_Address, toQ(ctx_.text(706)));
    setFittedText(L_COM_Port, toQ(ctx_.text(707)));
    setFittedText(L_Update_Option, toQ(ctx_.text(714)));
    CB_Update_Options->clear();
    CB_Update_Options->addItems({toQ(ctx_.text(715)), toQ(ctx_.text(716)), toQ(ctx_.text(717))});
    CB_Update_Options->setCurrentIndex(0);
    setFittedText(CB_Update_Option_Read_Back, toQ(ctx_.text(718)), toQ(ctx_.text(733)));
    setFittedText(Btn_Cancel, toQ(ctx_.text(719)), toQ(ctx_.text(reading ? Back_Without_Reading_Text : 734)));
    setFittedText(Btn_Update, toQ(ctx_.text(reading ? Read_Device_Text : 720)),
                  toQ(ctx_.text(reading ? Read_Device_Text + 1 : 735)));
    for (int i = 0; i < 4; ++i) E_IP[static_cast<std::size_t>(i)]->setToolTip(toQ(ctx_.text(721 + i)));
    CB_COM_Port->setToolTip(toQ(ctx_.text(725)));
    Btn_COM_List->setToolTip(toQ(ctx_.text(727)));
    setFittedText(Btn_Compare, toQ(ctx_.text(Compare_Device_Text)), toQ(ctx_.text(Compare_Device_Text + 1)));
    fitListEntries(CB_Update_Options, toQ(ctx_.text(732)));
    setFittedText(L_Device_Kind, toQ(ctx_.text(Device_Kind_Text)));
    // Refilling the list changes its current index. With Form_Type 1, adding the first entry would
    // select index 0, and while reading CB_Device_KindChange would take that for a choice by the
    // user, switch to serial and call FormShow again.
    const QSignalBlocker quiet(CB_Device_Kind);
    CB_Device_Kind->clear();
    CB_Device_Kind->addItems({toQ(ctx_.text(Hardware_Type_Texts)), toQ(ctx_.text(Hardware_Type_Texts + 1))});
    // Any form type other than 1 selects the serial entry.
    CB_Device_Kind->setCurrentIndex(Form_Type == 1 ? 1 : 0);
    fitListEntries(CB_Device_Kind);
}

void TFBoot::showEvent(QShowEvent* event) {
    // The form is laid out before the base class handles the event and fitted to the screen after
    // it. Spontaneous shows are skipped, as a new FormShow would put the stored options back over
    // the user's choices.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
    if (!event->spontaneous()) fitToScreen(this, Placement::Screen);
}

// Places the panels in the order given, then the buttons, and sizes the dialog to match. For the
// serial update form the buttons land at 69 + 51 + 72 + 36 = 228. Panels not in the list are not
// hidden, so callers hide them first.
void TFBoot::stack(std::initializer_list<QWidget*> panels) {
    int top = 69;
    for (QWidget* panel : panels) {
        panel->move(0, top);
        panel->show();
        top += panel->height();
    }
    P_Button->move(0, top);
    setDesignSize(this, QSize(Dialog_Width, top + P_Button->height()));
}

void TFBoot::selectUpdateOption() {
    const int option = ctx_.workspace.updateoption;
    // An option outside the list selects nothing.
    CB_Update_Options->setCurrentIndex(option >= 0 && option <= 2 ? option : -1);
    CB_Update_Option_Read_Back->setChecked(ctx_.workspace.readback);
}

void TFBoot::FormShow() {
    // Comes first because it resets the lists whose selection is restored further down.
    Set_Lang();
    // All panels are hidden because the form type or mode may have changed since the last showing,
    // and stack() only shows.
    P_IP_Address->hide();
    P_Options->hide();
    P_Serial->hide();
    P_Compare->hide();
    P_Device_Kind->hide();
    if (readingIntoProject()) {
        showReadForm();
    } else if (Form_Type == 0) {
        stack({P_Serial, P_Options, P_Compare});
        // Each call puts its second widget right after its first, so the calls must follow the
        // chain from first to last.
        setTabOrder(CB_COM_Port, Btn_COM_List);
        setTabOrder(Btn_COM_List, CB_Update_Options);
        setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
        setTabOrder(CB_Update_Option_Read_Back, Btn_Compare);
        setTabOrder(Btn_Compare, Btn_Cancel);
        setTabOrder(Btn_Cancel, Btn_Update);
        selectUpdateOption();
        update_ComPort();
        CB_COM_Port->setFocus();
    } else if (Form_Type == 1) {
        stack({P_IP_Address, P_Options, P_Compare});
        setTabOrder(E_IP[0], E_IP[1]);
        setTabOrder(E_IP[1], E_IP[2]);
        setTabOrder(E_IP[2], E_IP[3]);
        setTabOrder(E_IP[3], CB_Update_Options);
        setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
        setTabOrder(CB_Update_Option_Read_Back, Btn_Compare);
        setTabOrder(Btn_Compare, Btn_Cancel);
        setTabOrder(Btn_Cancel, Btn_Update);
        // A stored address that does not split into four parts leaves the boxes as they are.
        if (const auto parts = splitIpAddress(ctx_.workspace.ipaddress)) {
            for (std::size_t i = 0; i < 4; ++i) E_IP[i]->setText(toQ((*parts)[i]));
        }
        selectUpdateOption();
        E_IP[0]->setFocus();
    } else {
        // Any other form type gets the buttons alone.
        stack({});
    }
}

// Reading into a new project: the kind of device, then its port or address;
// no operation to choose and no comparison.
void TFBoot::showReadForm() {
    if (Form_Type == 1) {
        stack({P_Device_Kind, P_IP_Address});
        setTabOrder(CB_Device_Kind, E_IP[0]);
        setTabOrder(E_IP[0], E_IP[1]);
        setTabOrder(E_IP[1], E_IP[2]);
        setTabOrder(E_IP[2], E_IP[3]);
        setTabOrder(E_IP[3], Btn_Cancel);
        if (const auto parts = splitIpAddress(ctx_.workspace.ipaddress)) {
            for (std::size_t i = 0; i < 4; ++i) E_IP[i]->setText(toQ((*parts)[i]));
        }
        E_IP[0]->setFocus();
    } else {
        stack({P_Device_Kind, P_Serial});
        setTabOrder(CB_Device_Kind, CB_COM_Port);
        setTabOrder(CB_COM_Port, Btn_COM_List);
        setTabOrder(Btn_COM_List, Btn_Cancel);
        update_ComPort();
        CB_COM_Port->setFocus();
    }
    // Both branches end their chain at Btn_Cancel, so this last link serves both.
    setTabOrder(Btn_Cancel, Btn_Update);
}

void TFBoot::CB_Device_KindChange(int index) {
    // Outside reading the list has no effect. An index of -1 means that nothing is selected, and
    // the current kind needs no new layout.
    if (!readingIntoProject() || index < 0 || index == Form_Type) return;
    Form_Type = index;
    FormShow();
    // FormShow puts the focus on the port or the address; it goes back to the list so that the
    // user can go on choosing there by keyboard.
    CB_Device_Kind->setFocus();
}

// Runs the dialog modally in its reading mode. keep_ must be set before exec(), since
// readingIntoProject() looks at it during the layout and on a click.
bool TFBoot::readIntoNewProject(int formType, KeepImages keep) {
    keep_ = std::move(keep);
    // Anything but 1 becomes serial, so the reading form has a valid kind from the start.
    Form_Type = formType == 1 ? 1 : 0;
    const bool kept = exec() == QDialog::Accepted;
    // Ends the reading mode; Set_Lang then has to run again to bring back the texts of the update
    // dialog.
    keep_ = nullptr;
    Set_Lang();
    return kept;
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the event before it reaches the box. For a watched object that is not a
    // line edit the cast gives null.
    if (moveOnFullStop(event, qobject_cast<QLineEdit*>(watched), E_IP, NextAddressBox::Always)) return true;
    return QDialog::eventFilter(watched, event);
}

// Asks the platform for the ports anew, both when a serial form opens and when the reload button
// is clicked.
void TFBoot::update_ComPort() {
    CB_COM_Port->clear();
    // The item shows the port's label ("pts/3 (Raduvaviri simulator)") and
    // holds its name, which the parameter text takes.
    for (const std::string& port : platform_.ports->ports())
        CB_COM_Port->addItem(toQ(platform_.ports->label(port)), toQ(port));
    // The port of the last serial update while it is still there, else the first.
    const int last = CB_COM_Port->findData(toQ(ctx_.workspace.serialport));
    // findData gives -1 for a port that is gone, which falls back to the first entry; an empty
    // list is left without a selection.
    if (CB_COM_Port->count() > 0) CB_COM_Port->setCurrentIndex(last >= 0 ? last : 0);
}

std::string TFBoot::Update_Options(const std::string& s_opt, int item, bool readBack) {
    // The qualified name reaches the free function; without it the member would call itself
    // without end.
    return raduvaviri::Update_Options(s_opt, item, readBack);
}

bool TFBoot::Send_Ping() {
    const std::string host = joinIpAddress(fromQ(E_IP[0]->text()), fromQ(E_IP[1]->text()), fromQ(E_IP[2]->text()),
                                           fromQ(E_IP[3]->text()));
    const PingResult result =
        raduvaviri::Send_Ping(*platform_.echo, *platform_.clock, host, [] { QApplication::processEvents(); });
    // Kept in members because Btn_UpdateClick needs the cause, not just success or failure, to
    // choose its question or message.
    ping_res = result.ping_res;
    pingNotAllowed_ = result.notAllowed;
    pingError_ = result.error;
    return result.success;
}

void TFBoot::Btn_UpdateClick() {
    // The same button starts the read while a new project is being made from a device.
    if (readingIntoProject()) return Btn_ReadClick();
    Workspace& ws = ctx_.workspace;
    // Checked before a choice is stored or a program started, so a refused folder changes nothing.
    if (const std::optional<std::string> folder = folderUnfitForUpdater(ws)) {
        ctx_.interaction.error(ctx_.text(Unfit_Folder_Text) + *folder);
        return;
    }
    if (Form_Type == 0) {
        // Stored so that selectUpdateOption and update_ComPort can offer the same choices at the
        // next showing.
        ws.updateoption = CB_Update_Options->currentIndex();
        ws.readback = CB_Update_Option_Read_Back->isChecked();
        // The item data holds the port's name, while the visible text is a label that may say
        // more. The text is used only when there is no data.
        const QVariant portName = CB_COM_Port->currentData();
        const QString port = portName.isValid() ? portName.toString() : CB_COM_Port->currentText();
        ws.serialport = fromQ(port);
        const std::string parameter = serialParameterText(ws, fromQ(port), ws.updateoption, ws.readback);
        if (startProgram_) startProgram_(serialUpdaterPath(ws), parameter, 0);
    } else if (Form_Type == 1) {
        ping_res = 0;
        // Where the system lets no ICMP echo out, the address is not known to
        // be wrong: the user is told why, and may go on without the check.
        const bool reachable = Send_Ping();
        // The question comes up only when the check itself was not allowed; a reachable address
        // goes straight on, and one that failed the check is not offered an update.
        const bool goOn = reachable || (pingNotAllowed_ && ctx_.interaction.askYesNo(
                                                               ctx_.text(Echo_Not_Allowed_Text) + pingError_ +
                                                               ctx_.text(Update_Without_Check_Text)));
        if (goOn) {
            // Stored only now, so an address that failed the check does not replace the last one
            // used.
            ws.ipaddress = joinIpAddress(fromQ(E_IP[0]->text()), fromQ(E_IP[1]->text()), fromQ(E_IP[2]->text()),
                                         fromQ(E_IP[3]->text()));
            ws.updateoption = CB_Update_Options->currentIndex();
            ws.readback = CB_Update_Option_Read_Back->isChecked();
            const std::string parameter = tcpParameterText(ws, ws.ipaddress, ws.updateoption, ws.readback);
            if (startProgram_) startProgram_(tcpUpdaterPath(ws), parameter, 0);
        } else if (pingNotAllowed_) {
            // The user chose not to go on.
        } else if (ping_res == 2) {
            ctx_.interaction.warning(ctx_.text(736));
        } else {
            ctx_.interaction.error(ctx_.text(737));
        }
    }
}

}  // namespace raduvaviri

namespace raduvaviri {

// Takes every form type but 0 as TCP/IP, so readChosenDevice turns away other values before
// calling it.
std::string TFBoot::chosenDevice() const {
    if (Form_Type == 0) {
        const QVariant portName = CB_COM_Port->currentData();
        return fromQ(portName.isValid() ? portName.toString() : CB_COM_Port->currentText());
    }
    return joinIpAddress(fromQ(E_IP[0]->text()), fromQ(E_IP[1]->text()), fromQ(E_IP[2]->text()),
                         fromQ(E_IP[3]->text()));
}

// The device is read by raduvaviri-cli, run and followed as an updater is
// (the wait indicator with its steps, progress and Cancel, the windows kept
// painting), into the workspace's read folder; "Compare with Device" and
// reading into a new project take what it wrote.
std::optional<std::filesystem::path> TFBoot::readChosenDevice() {
    // Returns without a message when there is no reader or the form type is unknown.
    if (!readDevice || (Form_Type != 0 && Form_Type != 1)) return std::nullopt;
    const Workspace& ws = ctx_.workspace;
    const std::filesystem::path folder = deviceReadFolder(ws);
    std::error_code ec;
    // Removes the results of an earlier read, so that old images or an old status are not taken
    // for this one's. With the error code, a failed removal does not throw.
    std::filesystem::remove_all(folder, ec);
    const auto kind = Form_Type == 0 ? UpdaterArguments::Kind::Serial : UpdaterArguments::Kind::Tcp;
    const ProgramRun run =
        readDevice(cliProgramPath(ws), deviceReadParameterText(kind, chosenDevice(), folder), raduvaviri::binFolder(folder));
    const std::optional<UpdateStatus> status = readUpdateStatus(binFolder(folder));
    // All three are needed: the program started, it ended by itself, and it reported success. The
    // status is used only to explain a failure.
    if (run.started && run.exited && run.exitCode == 0) return binFolder(folder);
    // Stopped at the user's own request: said as a notice, as a cancelled update is.
    if (run.exited && run.exitCode == exitCodeOf(UpdaterExit::Cancelled)) {
        ctx_.interaction.showMessage(UserInteraction::Icon::Information,
                                     ctx_.text(Device_Not_Read_Text) + ctx_.text(Exit_Cancelled_Text));
        return std::nullopt;
    }
    // Takes the most specific reason there is: the start error if the program never ran, then the
    // reason in the status, then its message. Without a status document the name of the exit code
    // has to do.
    const std::string reason = !run.started ? run.error
                               : status && !status->reason.empty() ? status->reason
                               : status ? status->message
                                        : std::string(updaterExitName(run.exitCode));
    ctx_.interaction.error(ctx_.text(Device_Not_Read_Text) + reason);
    return std::nullopt;
}

void TFBoot::Btn_CompareClick() {
    const std::optional<std::filesystem::path> images = readChosenDevice();
    // readChosenDevice has already told the user why there are no images.
    if (!images) return;
    ImageProject device;
    ImageProject built;
    ImageSource source;
    std::string error;
    // The project's images are loaded only if the device's were, so error belongs to the first
    // load that failed. Both loads share source, which is not used afterwards.
    if (!loadImageSource(*images, device, source, error) ||
        !loadImageSource(ctx_.workspace.Project_Dir, built, source, error)) {
        ctx_.interaction.error(ctx_.text(Device_Not_Read_Text) + error);
        return;
    }
    const ImageComparison comparison = compareImageProjects(built, device);
    // The folder is copied into the lambda, because it runs on a later click, when images no
    // longer exists. Capturing this holds because the dialog owns the comparison window.
    const auto save = [this, folder = *images](const std::string& name, std::string& message) {
        const CreateProjectResult saved = saveImagesAsNewProject(ctx_.workspace, ctx_.texts, name, folder);
        message = saved.message;
        return saved.created();
    };
    // Assigning destroys the window of the previous comparison. The dialog is also its Qt parent,
    // but the member is destroyed before the QWidget base deletes its children, so the window is
    // deleted once.
    comparison_ = std::make_unique<DeviceComparisonWindow>(ctx_, comparison, save, this);
    // open() returns at once, which is why the window is held in a member and not in a local
    // variable.
    comparison_->open();
}

void TFBoot::Btn_ReadClick() {
    const std::optional<std::filesystem::path> images = readChosenDevice();
    if (!images) return;
    std::string message;
    // keep_ is set here, since Btn_UpdateClick comes this way only while reading into a project.
    // If it refuses the images, the dialog stays open and the user can try again.
    if (!keep_(*images, message)) {
        ctx_.interaction.error(message);
        return;
    }
    ctx_.interaction.showMessage(UserInteraction::Icon::Information, message);
    // Makes exec() in readIntoNewProject return Accepted, which is how its caller learns that the
    // images were kept.
    accept();
}

}  // namespace raduvaviri
