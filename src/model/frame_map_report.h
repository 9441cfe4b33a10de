#pragma once

#include <string>

#include "model/frame_analysis.h"

namespace raduvaviri {

// The DeviceNet I/O map of a project as raduvaviri-cli map prints it: for each
// table its area (Net_Out for the receive rules, Net_In for the transmit
// rules), every used position with the rules and frame bytes mapped to it, the
// free positions, then the errors and the warnings with their messages.
std::string mapReportText(const FrameAnalysis& receive, const FrameAnalysis& transmit);
// The same as one JSON object with the members "receive" and "transmit".
std::string mapReportJson(const FrameAnalysis& receive, const FrameAnalysis& transmit);

// Free positions as ranges: "0-3, 9, 12-454"; "none" when every position is used.
std::string freeRangesText(const FrameAnalysis& analysis);

}  // namespace raduvaviri
