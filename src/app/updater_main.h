#pragma once

namespace raduvaviri {

enum class UpdaterKind { Serial, Tcp };

// The whole of Ser_43916_Update and TCP_43916_Update: returns the exit code.
int runUpdater(UpdaterKind kind, int argc, char** argv);

}  // namespace raduvaviri
