#pragma once

#include "host/command_line/command_line_request.h"

namespace orvel::host {

// The function the host library exports for the executable's front, which has parsed the command line and
// holds the single-instance lock: it runs Orvel with `request` as the first command and returns the exit
// status.
using HostEntryFunction = int (*)(int argc, char** argv, const CommandLineRequest* request);
inline constexpr const char* hostEntrySymbol = "orvel_host_main";
// The host library, beside the executable.
inline constexpr const char* hostLibraryName = "libOrvelHost.so";

} // namespace orvel::host
