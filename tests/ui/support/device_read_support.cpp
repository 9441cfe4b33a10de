/*
 * Prepares what a device holds and plays the device for tests that read one. The data runs from
 * writeSmallProject through buildProjectImages to seedDevice, which copies the finished images
 * into a state folder, and SerialDevice starts the simulator on that folder. SilentDeviceCancelled
 * needs no images: it listens on a UDP socket and presses Cancel from its receive handler.
 * Failures travel as texts, with empty for success, so problem() should be asked before either
 * device is used.
 */
#include "support/device_read_support.h"

#include <QApplication>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "image/image_builder.h"
#include "model/workspace.h"
#include "support/temp_program_dir.h"
#include "ui/update/updater_wait_indicator.h"

namespace raduvaviri::testing {

namespace fs = std::filesystem;

void writeSmallProject(const fs::path& dir, int hardwareType, int canBaud) {
    writeFile(dir / "ParGen.xml",
              "<GeneralParameter><Hardware_Type>" + std::to_string(hardwareType) + "</Hardware_Type><Can_Baud>" +
                  std::to_string(canBaud) +
                  "</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send>"
                  "<Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>16</Net_In>"
                  "<Net_Out>8</Net_Out></GeneralParameter><!--SW_VERSION = 2.002-->");
    // 385 is 0x181, an 11-bit identifier, and Dim 2 uses just Byte1 and Byte2.
    writeFile(dir / "Receive_Frame.xml",
              "<Receive_Frames><row Enable=\"Y\" COBID=\"385\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" Delete=\"N\" "
              "TimeOut=\"500\" Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
              "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"/></Receive_Frames><!--SW_VERSION = 2.002-->");
    // The same rule as numbers: positions 0 and 1 stay, and each None becomes 65535 (0xFFFF). The
    // two rows have to be changed together.
    writeFile(dir / "Receive_Info.xml",
              "<Receive_Frames_Info><row B1=\"0\" B2=\"1\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
              "B7=\"65535\" B8=\"65535\"/></Receive_Frames_Info><!--SW_VERSION = 2.002-->");
}

std::string buildProjectImages(const fs::path& projectDir) {
    Workspace ws;
    ws.Project_Dir = projectDir;
    // Runs after Project_Dir is set, as the workspace is all it gets to work from.
    Set_Files(ws);
    fs::create_directories(projectDir / "bin");
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    // A failure without a text gets one here, because an empty result means success to the
    // callers.
    if (!buildAndWriteImages(*builder, ws, error)) return error.empty() ? std::string("the build stopped") : error;
    return {};
}

std::string seedDevice(const fs::path& device, int hardwareType, int canBaud, const fs::path& scratch) {
    const fs::path project = scratch / "Seeded_Project";
    writeSmallProject(project, hardwareType, canBaud);
    // A failed build returns before the device folder is created or changed.
    if (std::string error = buildProjectImages(project); !error.empty()) return error;
    fs::create_directories(device);
    for (const char* image : {"bank.bin", "bank2.bin"}) {
        fs::copy_file(project / "bin" / image, device / image, fs::copy_options::overwrite_existing);
    }
    return {};
}

// Takes the first visible indicator among the top-level windows; a hidden one does not count.
UpdaterWaitIndicator* shownWaitIndicator() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* indicator = qobject_cast<UpdaterWaitIndicator*>(window); indicator && indicator->isVisible()) {
            return indicator;
        }
    }
    return nullptr;
}

SilentDeviceCancelled::SilentDeviceCancelled(const std::string& address) {
    // If the bind fails, no handler is connected: request() stays empty and pressed() false.
    if (!socket_.bind(QHostAddress(QString::fromStdString(address)), 2007)) {
        problem_ = socket_.errorString();
        return;
    }
    // Runs only when a datagram arrives. If the indicator is not yet visible or its button not
    // enabled, the press waits for the next datagram. The socket is a member, so the connection
    // ends with this object.
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
        // All waiting datagrams are read, as QUdpSocket does not signal readyRead again while one
        // is left unread. Only the first that is not empty is kept.
        while (socket_.hasPendingDatagrams()) {
            const QByteArray datagram = socket_.receiveDatagram().data();
            if (request_.isEmpty()) request_ = datagram;
        }
        UpdaterWaitIndicator* indicator = shownWaitIndicator();
        if (pressed_ || !indicator) return;
        auto* cancel = indicator->findChild<QPushButton*>(QStringLiteral("Btn_Updater_Cancel"));
        if (!cancel || !cancel->isEnabled()) return;
        QTest::mouseClick(cancel, Qt::LeftButton);
        pressed_ = true;
    });
}

SerialDevice::SerialDevice(const fs::path& simulator, int hardwareType, int canBaud, std::vector<std::string> extra) {
    // Set before the simulator starts, so that the child process inherits it. It also stays set in
    // the test's own process.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.path().string()));
    seeded_ = seedDevice(state(), hardwareType, canBaud, scratch_.path());
    // sim_ stays null after a failed seeding, so sim() and port() may be used only once problem()
    // has returned empty.
    if (!seeded_.empty()) return;
    test::SimProcess::Options options;
    options.tftp = false;
    options.extra = std::move(extra);
    // sim_ is declared after both temporary folders and is therefore destroyed before them, while
    // the folders still exist.
    sim_ = std::make_unique<test::SimProcess>(simulator, state(), options);
}

std::string SerialDevice::problem() const {
    // Has to come first, as sim_ is null in this case.
    if (!seeded_.empty()) return seeded_;
    return sim_->ready() ? std::string() : "the simulator did not start: " + sim_->output();
}

// Drops the five characters of "/dev/": "/dev/pts/3" becomes "pts/3". A name shorter than five
// characters would make substr throw.
QString SerialDevice::port() const { return QString::fromStdString(sim_->serialDevice().substr(5)); }

}  // namespace raduvaviri::testing
