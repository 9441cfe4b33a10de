// The serial updater: line commands and YMODEM over a serial port.
#include "updater_main.h"

int main(int argc, char** argv) { return raduvaviri::runUpdater(raduvaviri::UpdaterKind::Serial, argc, argv); }
