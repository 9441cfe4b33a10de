// Stand-in for the TCP/IP updater of the converter installation.
#include "standin_updater.h"

int main(int argc, char** argv) {
    using namespace raduvaviri::standin;
    return runStandIn(UpdaterKind::Tcp, programArguments(argc, argv));
}
