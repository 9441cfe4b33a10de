// The TCP/IP updater: TFTP over UDP.
#include "updater_main.h"

int main(int argc, char** argv) { return raduvaviri::runUpdater(raduvaviri::UpdaterKind::Tcp, argc, argv); }
