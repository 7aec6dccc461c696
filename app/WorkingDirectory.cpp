#include "WorkingDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The files the form and the engine need beside the decks: the ingredient
// database (the picker lists it), the thermochemical data and the transport
// data (the engine reads them beside the thermochemical data).
const char* const kDataFiles[] = {"kalcoded.daf", "jannaf.daf", "transport.daf"};

bool HoldsEngineFiles(const fs::path& directory)
{
    std::error_code error;
    return fs::is_regular_file(directory / kDataFiles[0], error);
}

}  // namespace

fs::path ChooseWorkingDirectory(const fs::path& start, const fs::path& installedData, const fs::path& userFolder)
{
    if (HoldsEngineFiles(start) || userFolder.empty())
        return start;
    std::error_code error;
    fs::create_directories(userFolder, error);
    if (error)
        return start;
    // Only missing files are copied: a database the user has extended stays.
    for (const char* name : kDataFiles) {
        if (!fs::exists(userFolder / name, error))
            fs::copy_file(installedData / name, userFolder / name, error);
    }
    return userFolder;
}

fs::path UserCaseFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "wtharsel" / "cases";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return fs::path(home) / ".local" / "share" / "wtharsel" / "cases";
}

fs::path InstalledDataFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "share" / "wtharsel";
}

bool EnterWorkingDirectory()
{
    std::error_code error;
    const fs::path start = fs::current_path(error);
    if (error)
        return false;
    const fs::path chosen = ChooseWorkingDirectory(start, InstalledDataFolder(), UserCaseFolder());
    if (chosen == start)
        return HoldsEngineFiles(start);
    fs::current_path(chosen, error);
    return !error;
}
