// Stand-in for the serial updater of the converter installation.
#include "program_arguments.h"
#include "standin_updater.h"

int main(int argc, char** argv) {
    using namespace raduvaviri::standin;
    return runStandIn(UpdaterKind::Serial, raduvaviri::programArguments(argc, argv));
}
