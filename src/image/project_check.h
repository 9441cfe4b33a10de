#pragma once

#include <string>
#include <vector>

#include "model/frame_table.h"

namespace raduvaviri {

class ImageBuilder;
class TextTable;
struct Workspace;

// What a project's check looks at, in the order it looks.
enum class CheckedPart { General, ReceiveRules, TransmitRules, Build };

// The outcome of checking a project before it is sent: every document its
// dialog's OK would refuse, then why the build would stop, and the warnings of
// the rule tables' live validation (the same COB-ID twice, two bytes writing
// one position, a byte beyond the Dimension), which do not stop it.
struct ProjectCheck {
    struct Failure {
        CheckedPart part = CheckedPart::General;
        std::string name;  // the document's file name; "build" for the build
        std::string message;
    };
    struct Warning {
        FrameTableKind kind = FrameTableKind::Receive;
        std::string message;
    };
    std::vector<Failure> failures;
    std::vector<Warning> warnings;

    bool passed() const { return failures.empty(); }
};

// "raduvaviri-cli check" and "Update Device" before it builds: ParGen.xml,
// Receive_Frame.xml and Send_Frame.xml loaded and checked as their dialogs do
// on OK, then the build into the builder's buffers without writing. A build
// that stops for a reason a document's failure already gave adds no failure
// of its own. Writes nothing.
ProjectCheck checkProject(ImageBuilder& builder, const Workspace& ws, const TextTable& texts);

}  // namespace raduvaviri
