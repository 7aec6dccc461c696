#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The engine's data files, which the front end and the engine look for in
// the working directory: the ingredient database (the picker lists it), the
// thermochemical data and the transport data (the engine reads them beside
// the thermochemical data).
inline const std::vector<std::string> kEngineDataFiles = {"kalcoded.daf", "jannaf.daf", "transport.daf"};

// The data files installed with the program: <prefix>/share/wtharsel for
// <prefix>/bin/wtharsel, found from the running program's path; empty when
// that cannot be told.
std::filesystem::path InstalledDataFolder();

// The data files FOLDER lacks that INSTALLED holds, in the order above.
std::vector<std::string> MissingDataFiles(const std::filesystem::path& folder, const std::filesystem::path& installed);

// Copies into FOLDER the data files it lacks from INSTALLED, each whole or
// not at all; a file FOLDER has is never touched.  False, with the reason in
// FAILURE, when one could not be copied.
bool CopyMissingDataFiles(const std::filesystem::path& folder, const std::filesystem::path& installed,
                          std::string& failure);
