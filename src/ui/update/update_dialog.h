#pragma once

// TFBoot: the update dialog, which starts the serial or the TCP/IP updater.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"
#include "update/program_starter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace raduvaviri {

class DeviceComparisonWindow;
class FlatButton;
struct DevicePlatform;

// The update dialog: serial form (form type 0) or TCP/IP form (form type 1);
// builds the updater's command line and starts it.
class TFBoot : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    // Runs an updater program and waits for it (the main window's Start_Program).
    using StartProgram = std::function<void(const std::filesystem::path&, const std::string&, std::uint8_t)>;

    // Runs raduvaviri-cli's read as an updater is run, followed by the status
    // document in statusFolder, and gives its end.
    using ReadDevice = std::function<ProgramRun(const std::filesystem::path& program, const std::string& parameter,
                                                const std::filesystem::path& statusFolder)>;

    TFBoot(AppContext& context, DevicePlatform& platform, StartProgram startProgram, QWidget* parent = nullptr);
    ~TFBoot() override;

    // "Compare with Device" reads the device with this; without it the button does nothing.
    ReadDevice readDevice;
    // The window of the last comparison, while it is open.
    DeviceComparisonWindow* comparisonWindow() const { return comparison_.get(); }

    // Keeps the images of a read (in the folder given) as a new project: true
    // with the message for the user, or false with the reason.
    using KeepImages = std::function<bool(const std::filesystem::path& imageFolder, std::string& message)>;
    // "New" from a device: shows the dialog with the kind of device to read
    // (formType first: 0 serial, 1 TCP/IP) and its port or address, whose Start
    // button reads the device as "Compare with Device" does and hands the
    // images to keep; closes with OK, and gives true, once keep took them.
    // Afterwards the dialog is the update dialog again.
    bool readIntoNewProject(int formType, KeepImages keep);
    bool readingIntoProject() const { return static_cast<bool>(keep_); }

    void Set_Lang() override;
    void update_ComPort();
    bool Send_Ping();
    static std::string Update_Options(const std::string& s_opt, int item, bool readBack);

    int Form_Type = 0;
    int ping_res = 0;
    // The last check could not be made: the system lets no ICMP echo out (with its reason).
    bool pingNotAllowed_ = false;
    std::string pingError_;

    QWidget* P_Button = nullptr;
    FlatButton* Btn_Cancel = nullptr;
    FlatButton* Btn_Update = nullptr;
    QWidget* P_IP_Address = nullptr;
    QLabel* L_IP_Address = nullptr;
    std::array<QLineEdit*, 4> E_IP{};  // E_IP1 to E_IP4
    QWidget* P_Options = nullptr;
    QLabel* L_Update_Option = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Update_Option_Read_Back = nullptr;
    QWidget* P_Serial = nullptr;
    QLabel* L_COM_Port = nullptr;
    QComboBox* CB_COM_Port = nullptr;
    FlatButton* Btn_COM_List = nullptr;
    QWidget* P_Compare = nullptr;
    FlatButton* Btn_Compare = nullptr;
    // Shown while reading into a new project only: serial (0) or TCP/IP (1).
    QWidget* P_Device_Kind = nullptr;
    QLabel* L_Device_Kind = nullptr;
    QComboBox* CB_Device_Kind = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void Btn_UpdateClick();
    void Btn_COM_ListClick() { update_ComPort(); }
    void Btn_CompareClick();
    // Reads the chosen device into the workspace's read folder: the folder of
    // the images read, or nothing when the read failed or was cancelled (the
    // user has been told).
    std::optional<std::filesystem::path> readChosenDevice();
    void Btn_ReadClick();
    void showReadForm();
    void CB_Device_KindChange(int index);
    // The chosen port's name, or the address typed.
    std::string chosenDevice() const;
    void stack(std::initializer_list<QWidget*> panels);
    void selectUpdateOption();

    AppContext& ctx_;
    DevicePlatform& platform_;
    StartProgram startProgram_;
    std::unique_ptr<DeviceComparisonWindow> comparison_;
    KeepImages keep_;
};

}  // namespace raduvaviri
