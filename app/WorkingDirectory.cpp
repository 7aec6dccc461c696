#include "WorkingDirectory.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "EngineDataFiles.h"

namespace fs = std::filesystem;

namespace {

bool SameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

}  // namespace

bool CanWriteIn(const fs::path& folder)
{
    const fs::path probe = folder / (".wtharsel-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

fs::path ChooseWorkingDirectory(const fs::path& start, const fs::path& home, const fs::path& installedData,
                                const fs::path& userFolder)
{
    if (userFolder.empty() || (!SameFolder(start, home) && CanWriteIn(start)))
        return start;
    std::error_code error;
    fs::create_directories(userFolder, error);
    if (error || !fs::is_directory(userFolder, error))
        return start;
    // Only missing files are copied: a database the user has extended stays.
    std::string failure;
    CopyMissingDataFiles(userFolder, installedData, failure);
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

bool EnterWorkingDirectory(const fs::path& installedData)
{
    std::error_code error;
    const fs::path start = fs::current_path(error);
    if (error)
        return false;
    const char* home = std::getenv("HOME");
    const fs::path chosen =
        ChooseWorkingDirectory(start, home != nullptr ? fs::path(home) : fs::path(), installedData, UserCaseFolder());
    if (chosen == start)
        return true;
    fs::current_path(chosen, error);
    return !error;
}
