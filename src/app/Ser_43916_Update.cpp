// Stand-in for the serial updater of the converter installation.
#include "standin_updater.h"

int main(int argc, char** argv) {
    using namespace raduvaviri::standin;
    return runStandIn(UpdaterKind::Serial, programArguments(argc, argv));
}
