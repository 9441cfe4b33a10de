/*
 * Checks the general parameters, then the receive and transmit tables, then a full build, and
 * gathers what each refuses in one ProjectCheck. A refusal does not end the run, so one call
 * reports every document that fails. The build can therefore meet a document that already failed,
 * and its reason is compared with the failures held so far before it is added. Warnings come from
 * analysing the tables that loaded.
 */
#include "image/project_check.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "image/image_builder.h"
#include "model/document_check.h"
#include "model/frame_analysis.h"
#include "model/general_parameters.h"
#include "model/workspace.h"

namespace raduvaviri {

namespace {

constexpr std::string_view Not_Built_Prefix = "The images were not built: ";

bool alreadyGiven(const ProjectCheck& check, std::string_view message) {
    return std::any_of(check.failures.begin(), check.failures.end(),
                       [&](const ProjectCheck::Failure& failure) { return failure.message == message; });
}

}  // namespace

ProjectCheck checkProject(ImageBuilder& builder, const Workspace& ws, const TextTable& texts) {
    ProjectCheck check;
    GeneralParameters parameters;
    if (auto failure = loadAndCheckGeneral(ws, texts, parameters)) {
        check.failures.push_back({CheckedPart::General, std::move(failure->document), std::move(failure->message)});
    }
    for (const FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        // A table is some hundred kilobytes: not for the stack.
        auto table = std::make_unique<FrameTable>(kind);
        const CheckedPart part = kind == FrameTableKind::Receive ? CheckedPart::ReceiveRules : CheckedPart::TransmitRules;
        // A refused table is not analysed, so it gives no warnings; the other table and the build
        // still run.
        if (auto failure = loadAndCheckTable(ws, kind, texts, RowLimit::Ignore, *table)) {
            check.failures.push_back({part, std::move(failure->document), std::move(failure->message)});
            continue;
        }
        const FrameAnalysis analysis(*table, texts);
        for (const Finding& finding : analysis.findings()) {
            if (finding.level == FindingLevel::Warning) check.warnings.push_back({kind, analysis.message(finding)});
        }
    }

    std::string error;
    // rfind from position 0 is a test for the prefix. The reason without it is only for comparing:
    // a failure that is added keeps the whole text. The view points into error, so error is moved
    // only after the comparison.
    if (!buildImages(builder, ws, error)) {
        // A document that cannot be read stops both ways with one reason: it is given once.
        const std::string_view reason =
            std::string_view(error).substr(error.rfind(Not_Built_Prefix, 0) == 0 ? Not_Built_Prefix.size() : 0);
        if (!alreadyGiven(check, reason)) check.failures.push_back({CheckedPart::Build, "build", std::move(error)});
    }
    return check;
}

}  // namespace raduvaviri
