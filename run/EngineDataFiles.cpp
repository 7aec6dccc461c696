#include "EngineDataFiles.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "FileReplacement.h"

namespace fs = std::filesystem;

fs::path InstalledDataFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "share" / "wtharsel";
}

std::vector<std::string> MissingDataFiles(const fs::path& folder, const fs::path& installed)
{
    std::vector<std::string> missing;
    if (installed.empty())
        return missing;
    std::error_code error;
    for (const std::string& name : kEngineDataFiles) {
        if (!fs::exists(folder / name, error) && fs::is_regular_file(installed / name, error))
            missing.push_back(name);
    }
    return missing;
}

bool CopyMissingDataFiles(const fs::path& folder, const fs::path& installed, std::string& failure)
{
    for (const std::string& name : MissingDataFiles(folder, installed)) {
        std::ifstream in(installed / name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.is_open() || in.bad()) {
            failure = "cannot read " + (installed / name).string();
            return false;
        }
        std::string reason;
        if (!ReplaceFileText((folder / name).string(), bytes, &reason)) {
            failure = "cannot write " + (folder / name).string() + ": " + reason;
            return false;
        }
    }
    return true;
}
