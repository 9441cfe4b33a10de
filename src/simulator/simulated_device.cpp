#include "simulator/simulated_device.h"

#include <fstream>
#include <iterator>

#include "image/bank2_fields.h"
#include "image/image_buffer.h"
#include "image/image_decoder.h"
#include "model/file_set.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

bool knownName(const std::string& name) {
    return name == Device_Firmware_Name || name == Device_Bank_Name || name == Device_Bank2_Name;
}

std::optional<std::string> sizeRefusal(const std::string& name, std::uint64_t size) {
    if (name == Device_Firmware_Name) {
        if (size == 0) return name + ": empty";
        if (size > Simulated_Firmware_Limit) {
            return name + ": " + std::to_string(size) + " bytes, at most " + std::to_string(Simulated_Firmware_Limit);
        }
    } else if (name == Device_Bank2_Name) {
        const auto expected = static_cast<std::uint64_t>(bank2_fields::Image_Size);
        if (size != expected) return name + ": " + std::to_string(size) + " bytes, expected " + std::to_string(expected);
    } else if (name == Device_Bank_Name) {
        const auto capacity = static_cast<std::uint64_t>(Image_Buffer::Capacity);
        if (size > capacity) return name + ": " + std::to_string(size) + " bytes, at most " + std::to_string(capacity);
    }
    return std::nullopt;
}

}  // namespace

SimulatedDevice::SimulatedDevice(fs::path stateFolder) : folder_(std::move(stateFolder)) {}

std::optional<std::string> SimulatedDevice::acceptsWrite(const std::string& name, std::optional<std::uint64_t> size) {
    if (!knownName(name)) return "unknown file \"" + name + "\"";
    for (const std::string& refused : refused_) {
        if (refused == name) return name + ": refused by the simulator (--refuse " + name + ")";
    }
    if (size) return sizeRefusal(name, *size);
    return std::nullopt;
}

std::optional<std::string> SimulatedDevice::check(const DeviceFile& file) {
    if (auto refusal = acceptsWrite(file.name, std::nullopt)) return refusal;
    if (auto refusal = sizeRefusal(file.name, file.bytes.size())) return refusal;
    if (file.name == Device_Firmware_Name) return std::nullopt;

    const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    DecodedImage image;
    std::string error;
    if (!decodeImage(bytes, image, error)) return file.name + ": " + error;
    if (file.name == Device_Bank2_Name) {
        if (image.kind != DecodedImage::Kind::Bank2) return file.name + ": not a bank2.bin image";
        if (!image.bank2.sumMatches()) {
            return file.name + ": General_Sum " + std::to_string(image.bank2.storedSum) + " does not match the general block (" +
                   std::to_string(image.bank2.computedSum) + ")";
        }
    } else if (image.kind != DecodedImage::Kind::Bank) {
        return file.name + ": not a bank.bin image";
    }
    return std::nullopt;
}

std::optional<std::string> SimulatedDevice::store(const std::vector<DeviceFile>& files) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return "cannot create the state folder \"" + pathText(folder_) + "\": " + ec.message();
    std::vector<FileSetEntry> set;
    for (const DeviceFile& file : files) {
        if (!knownName(file.name)) return "unknown file \"" + file.name + "\"";
        set.push_back({folder_ / file.name, std::string(file.bytes.begin(), file.bytes.end())});
    }
    std::string error;
    if (!commitFileSet(set, error)) return error;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SimulatedDevice::load(const std::string& name, std::string& reason) {
    std::lock_guard lock(mutex_);
    if (!knownName(name)) {
        reason = "unknown file \"" + name + "\"";
        return std::nullopt;
    }
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) {
        reason = "no " + name + " on the device";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "cannot read " + name;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace raduvaviri
