#include <cstdio>
#include <cstring>

#include "CaseApp.h"
#include "EngineDataFiles.h"
#include "WorkingDirectory.h"

namespace {

// The one application object.
CCaseApp theApp;

const char kUsage[] =
    "Usage: wtharsel [--help | --version]\n"
    "\n"
    "A desktop front end for tharsel, the engine that computes the combustion\n"
    "and rocket performance of solid propellants.  One form holds a case; Run\n"
    "writes the input deck input.dat, keeps it as <case>.inp, runs tharsel and\n"
    "shows its report <case>.out.\n"
    "\n"
    "wtharsel works in the folder it is started in.  Started in the home folder\n"
    "(as from the desktop's menu) or in a folder it cannot write, it works in\n"
    "$XDG_DATA_HOME/wtharsel/cases (~/.local/share/wtharsel/cases), made on\n"
    "first start with the installed data files.  A folder without the data\n"
    "files is told in the status line, with File > Copy Data Files Here.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("wtharsel " WTHARSEL_VERSION);
            return 0;
        }
    }
    if (!EnterWorkingDirectory(InstalledDataFolder()))
        std::fputs("wtharsel: cannot enter the case folder; working in the current one\n", stderr);
    return AfxWinMain(argc, argv);
}
