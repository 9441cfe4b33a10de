#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace raduvaviri {

// The four steps of an update, in the order the updaters run them.
enum class UpdateStep { WriteFirmware, ReadFirmware, WriteConfiguration, ReadConfiguration };

// "FW", "FR", "PW", "PR".
std::string_view stepToken(UpdateStep step);

// The step a token names, nothing for any other text (a status document's
// step is another program's word).
std::optional<UpdateStep> stepFromToken(std::string_view token);

// The four steps in the order an update takes them.
inline constexpr UpdateStep All_Update_Steps[] = {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware,
                                                  UpdateStep::WriteConfiguration, UpdateStep::ReadConfiguration};

// The steps chosen by the four operation tokens of a parameter text: token k is
// the k-th step's own token or "NO". Nothing (with the reason in error) for any
// other text, for fewer or more than four tokens and for four times "NO".
std::optional<std::vector<UpdateStep>> parseOperationTokens(const std::vector<std::string>& tokens, std::string& error);

}  // namespace raduvaviri
