#include "WorkingDirectory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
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

std::optional<std::string> Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A fingerprint of a file's contents (FNV-1a, 64 bits), to know a copy
// again without keeping a second one.
std::string Fingerprint(const std::string& contents)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : contents) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Beside each data file copied into the case folder, the fingerprint of
// what was copied: a copy that still has it is the installed file as it
// was, which a newer installed file may replace.
fs::path RecordOf(const fs::path& folder, const char* name)
{
    // Appended, not a literal added to a temporary string (GCC 12's
    // -Wrestrict false positive at -O3).
    std::string record = ".";
    record.append(name).append(".installed");
    return folder / record;
}

bool WriteWhole(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

// Copies the installed file NAME into FOLDER where it is missing, or where
// the copy is still as it was copied and the installed one has changed
// since (a newer version of the program brought it: the shipped
// ingredients grow, the analyst's own live in ingredients.daf and are
// never touched).  A copy the user changed stays as it is.  A folder
// without the record takes a newer file that begins with its copy.
void UpdateCopy(const fs::path& installedData, const fs::path& folder, const char* name)
{
    const std::optional<std::string> installed = Contents(installedData / name);
    if (!installed)
        return;
    const fs::path copy = folder / name;
    const std::optional<std::string> present = Contents(copy);
    const std::optional<std::string> record = Contents(RecordOf(folder, name));
    if (present) {
        if (*present == *installed) {
            if (record != Fingerprint(*present))
                WriteWhole(RecordOf(folder, name), Fingerprint(*present));
            return;
        }
        // Without a record (a folder of an earlier version), a copy the
        // installed file only appends to holds nothing of the user's.
        const bool untouched = record ? *record == Fingerprint(*present) : installed->starts_with(*present);
        if (!untouched)
            return;
    }
    // The new file whole beside the copy, then renamed over it: a start
    // that stops half-way leaves the old copy.
    const fs::path fresh = folder / (std::string(name) + ".new");
    std::error_code error;
    if (!WriteWhole(fresh, *installed)) {
        fs::remove(fresh, error);
        return;
    }
    fs::rename(fresh, copy, error);
    if (!error)
        WriteWhole(RecordOf(folder, name), Fingerprint(*installed));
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
    // Missing files are copied, copies left as they were copied follow a
    // newer installed file, and a database the user has extended stays.
    for (const std::string& name : kEngineDataFiles)
        UpdateCopy(installedData, userFolder, name.c_str());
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
