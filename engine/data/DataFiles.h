#pragma once

#include <optional>
#include <string>

#include "SetupFile.h"
#include "TransportData.h"

// The largest input file the engine reads (a deck or a data file); a larger
// one is refused as a whole rather than read in part.
inline constexpr long kLargestInputFile = 64L * 1024 * 1024;

class FileText;

// Why an input file could not be read, as the messages tell it: "cannot open
// the <what> <path>", or that it is larger than the engine reads.
std::string Unreadable(const FileText& file, const std::string& what, const std::string& path);

// The setup of a working directory: the setup file at `path` or, where there
// is none, the installed data's (InstalledSetupText), read and checked.
// Nothing, with the reason in `failure` as the messages tell it, when
// neither can be had or the setup file is malformed; `unreadable`, where
// given, tells which; `installed`, where given, whether the installed data's
// setup stood in.
std::optional<SetupPaths> FindSetup(const std::string& path, std::string& failure, bool* unreadable = nullptr,
                                    bool* installed = nullptr);

// A path of a setup file as it is taken from the setup file's directory:
// an absolute one as it stands, a relative one from that directory.
std::string PathFrom(const std::string& directory, const std::string& path);

// A name in a directory ("." or nothing: the name alone).
std::string InDirectory(const std::string& directory, const std::string& name);

// The transport data file the engine looks for beside its thermochemical data.
inline constexpr const char* kTransportFileName = "transport.daf";

// The path of the transport data file in the folder of the thermochemical
// data file (a path as setup.kal gives it, with / or \ between folders).
std::string TransportPathBeside(const std::string& thermoDataPath);

// The transport data file, read, or why there are no transport data.
struct TransportLoad {
    std::optional<TransportData> data;
    std::string unavailable;   // "no transport data file PATH", or what is wrong with it
    bool faulty = false;       // the file is there but could not be used
};

// Reads the transport data file at PATH.
TransportLoad LoadTransportData(const std::string& path);
