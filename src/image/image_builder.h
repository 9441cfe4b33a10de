#pragma once

#include <filesystem>
#include <string>

#include "image/bank2_fields.h"
#include "image/bank_fields.h"
#include "image/frame_record.h"
#include "image/image_buffer.h"
#include "image/image_general.h"
#include "image/project_documents.h"
#include "model/frame_layout.h"

namespace raduvaviri {

struct Workspace;

inline constexpr int Bank2_Size = bank2_fields::Image_Size;  // bank2.bin, always
inline constexpr int Bank2_Frames_Size = bank2_fields::General_Block_Offset;
inline constexpr int Bank2_General_Size = bank2_fields::General_Block.size;
inline constexpr int Bank_Header_Size = bank_fields::Header.size;
inline constexpr int Bank_Receive_Entry_Size = bank_fields::Receive_Entry.size;
inline constexpr int Bank_Transmit_Entry_Size = bank_fields::Transmit_Entry.size;
inline constexpr int Bank_General_Size = bank_fields::General_Section.size;
// bank.bin with both rule tables full: the largest it is.
inline constexpr int Bank_Max_Size =
    Bank_Header_Size + Frame_Table_Rows * (Bank_Receive_Entry_Size + Bank_Transmit_Entry_Size) + Bank_General_Size;

// Compiles a project's documents into bank.bin and bank2.bin and writes them.
// The state (two image buffers, the general record, the row defaults, the
// compiled frames and the row tables of the documents) is fixed storage of about
// 500 KB: create the builder once, on the heap, and keep it. A build allocates
// nothing per rule; only the XML parser takes memory for each document it
// reads. Not re-entrant.
class ImageBuilder {
public:
    ImageBuilder() = default;
    ImageBuilder(const ImageBuilder&) = delete;
    ImageBuilder& operator=(const ImageBuilder&) = delete;

    // bank.bin into the first buffer. False with the reason when a document is
    // not well-formed or cannot be read, a rule document holds more than 512 rows, or a required
    // value is missing or not an integer.
    bool Build_Bank(ProjectDocuments& documents, std::string& error);

    // bank2.bin into the second buffer: Reset_General, Clear_Compiled_Frames,
    // Read_General, Read_Frame_Rules, Put_Frames, Put_General. False with the
    // reason when a document is not well-formed or cannot be read, a rule
    // document holds more than 512 rows, an info row that is consulted lacks a
    // position, or an enabled rule's frame and info rows give a byte two
    // different positions (bank.bin and bank2.bin would disagree).
    bool Build_Bank2(ProjectDocuments& documents, std::string& error);

    void Reset_General();
    void Clear_Compiled_Frames();
    // Image_General and Row_Defaults from ParGen.xml.
    bool Read_General(ProjectDocuments& documents, std::string& error);
    // Compiled_Frames and Record_Count from the four rule documents.
    bool Read_Frame_Rules(ProjectDocuments& documents, std::string& error);
    // The compiled entries into the second buffer from position; returns position + Bank2_Frames_Size.
    int Put_Frames(int position);
    // The general block with its byte sum into the second buffer; returns position + Bank2_General_Size.
    int Put_General(int position);

    // Writes bank.bin and bank2.bin into projectDir/bin, creating the folder when
    // it is missing. Both files are written to temporary files before either
    // replaces its file. False with the path and the reason on failure.
    bool Write_Images(const std::filesystem::path& projectDir, std::string& error) const;

    // The documents of a build, kept with the builder so that their storage is
    // reused from one build to the next.
    ProjectDocuments& documents() { return documents_; }

    const Image_Buffer& bank() const { return bank_; }
    const Image_Buffer& bank2() const { return bank2_; }
    const Image_General& general() const { return general_; }
    const Row_Defaults& rowDefaults() const { return defaults_; }
    const Compiled_Frames& compiledFrames() const { return frames_; }

private:
    bool buildBankSection(ProjectDocuments& documents, bool receive, int& position, std::uint32_t& count,
                          std::string& error);
    bool buildBankGeneral(ProjectDocuments& documents, int& position, std::uint32_t receiveCount,
                          std::uint32_t transmitCount, std::string& error);
    bool readRulePass(ProjectDocuments& documents, bool receive, std::string& error);

    Image_Buffer bank_;
    Image_Buffer bank2_;
    Image_General general_;
    Row_Defaults defaults_;
    Compiled_Frames frames_;
    ProjectDocuments documents_;
};

// Build_Bank and Build_Bank2 for the open project into the builder's buffers,
// reading each document once; nothing is written. False with the reason the
// build stops, exactly as buildAndWriteImages gives it.
bool buildImages(ImageBuilder& builder, const Workspace& ws, std::string& error);

// What "Update Device" runs: Build_Bank, Build_Bank2 and Write_Images for the
// open project, reading each document once. On any stop nothing is written and
// the files of an earlier build stay as they were; error then says why.
bool buildAndWriteImages(ImageBuilder& builder, const Workspace& ws, std::string& error);

// The images' paths inside a project folder.
std::filesystem::path bankPath(const std::filesystem::path& projectDir);
std::filesystem::path bank2Path(const std::filesystem::path& projectDir);

}  // namespace raduvaviri
