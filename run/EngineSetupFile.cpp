#include "EngineSetupFile.h"

#include <string>

#include <unistd.h>

#include "FileReplacement.h"

void WriteEngineSetupFile()
{
    char directory[256];
    if (getcwd(directory, sizeof directory) == nullptr)
        return;
    const std::string folder = directory;
    // Whole or not at all: an engine started meanwhile, or a full disk, never
    // meets half a setup file.
    ReplaceFileText("setup.kal", "HD\n" + folder + "/kalcoded.daf\n" + folder + "/notused\n" + folder +
                                     "/jannaf.daf\n" + folder + "/tharsel.out\n");
}
