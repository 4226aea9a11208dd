#include "app/ProgramEntry.h"
#include "app/ProgramMain.h"
#include "handoff/HandOver.h"
#include "handoff/ResidentStart.h"
#include "resident/ResidentMain.h"

// A popup that the user's resident instance takes costs this process no more than a
// connection: none of Qt's GUI starts before the hand-over has failed.
int main(int argc, char** argv) {
    if (startedAsResident())
        return runWithApplication(argc, argv, ResidentMain);
    if (const auto exitCode = handOverPopup(argc, argv))
        return *exitCode;
    return runWithApplication(argc, argv, ProgramMain);
}
