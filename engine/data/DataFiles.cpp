#include "DataFiles.h"

#include <filesystem>
#include <system_error>

#include "FileText.h"

std::string Unreadable(const FileText& file, const std::string& what, const std::string& path)
{
    if (file.failure() == FileText::Failure::TooLarge)
        return "the " + what + " " + path + " is larger than the engine reads (" +
               std::to_string(kLargestInputFile / (1024 * 1024)) + " MiB)";
    const char* failure = file.failure() == FileText::Failure::CannotRead ? "cannot read" : "cannot open";
    return std::string(failure) + " the " + what + " " + path;
}

namespace {

// The text of setup.kal, or, where the folder has none, the installed data's
// (INSTALLED then says so); nothing, with the reason, when neither can be had.
std::optional<std::string> SetupText(const std::string& path, std::string& failure, bool& installed)
{
    installed = false;
    const FileText file = FileText::Read(path, kLargestInputFile);
    if (file.ok())
        return std::string(file.Text());
    if (file.failure() != FileText::Failure::TooLarge) {
        if (std::optional<std::string> text = InstalledSetupText()) {
            installed = true;
            return text;
        }
    }
    failure = Unreadable(file, "setup file", path);
    return std::nullopt;
}

}  // namespace

std::optional<SetupPaths> FindSetup(const std::string& path, std::string& failure, bool* unreadable,
                                    bool* installed)
{
    bool fromInstalled = false;
    const std::optional<std::string> text = SetupText(path, failure, fromInstalled);
    if (installed != nullptr)
        *installed = fromInstalled;
    if (unreadable != nullptr)
        *unreadable = !text;
    if (!text)
        return std::nullopt;
    const SetupReading setup = ReadSetupFile(*text);
    if (!setup.ok()) {
        failure = "setup.kal line " + std::to_string(setup.problem->line) + ": " + setup.problem->message;
        return std::nullopt;
    }
    return setup.paths;
}

namespace {

bool IsAbsolute(const std::string& path)
{
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

}  // namespace

std::string InDirectory(const std::string& directory, const std::string& name)
{
    return directory.empty() || directory == "." ? name : directory + "/" + name;
}

std::string PathFrom(const std::string& directory, const std::string& path)
{
    return IsAbsolute(path) ? path : InDirectory(directory, path);
}

std::string TransportPathBeside(const std::string& thermoDataPath)
{
    const std::size_t slash = thermoDataPath.find_last_of("/\\");
    return slash == std::string::npos ? kTransportFileName
                                      : thermoDataPath.substr(0, slash + 1) + kTransportFileName;
}

TransportLoad LoadTransportData(const std::string& path)
{
    TransportLoad load;
    const FileText text = FileText::Read(path, kLargestInputFile);
    if (!text.ok()) {
        std::error_code error;
        load.faulty = std::filesystem::exists(path, error);
        load.unavailable = load.faulty ? Unreadable(text, "transport data file", path) : "no transport data file " + path;
        return load;
    }
    TransportReading reading = ReadTransportData(text.Text());
    if (!reading.ok()) {
        load.faulty = true;
        load.unavailable = path + (reading.line > 0 ? " line " + std::to_string(reading.line) : std::string()) +
                           ": " + reading.problem;
        return load;
    }
    load.data = std::move(reading.data);
    return load;
}
