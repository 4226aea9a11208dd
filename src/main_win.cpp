#include "app/ProgramEntry.h"
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    return runWithApplication(argc, argv, ProgramMain);
}
