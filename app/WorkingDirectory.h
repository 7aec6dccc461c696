#pragma once

#include <filesystem>

// Where the application works.  Everything it reads and writes lies in its
// working directory, and that is the folder it was started in: a user who
// starts it from a terminal in a folder of cases finds them there, whatever
// else the folder holds.  Only a start in the home folder (the desktop
// menu's start) or in a folder that cannot be written takes it to the
// user's own case folder, made on first start with copies of the installed
// data files; later starts copy what is missing there and bring a copy left
// as it was copied up to date with a newer installed file (one the user
// changed stays).  An empty HOME or USERFOLDER leaves it in START.
std::filesystem::path ChooseWorkingDirectory(const std::filesystem::path& start, const std::filesystem::path& home,
                                             const std::filesystem::path& installedData,
                                             const std::filesystem::path& userFolder);

// Whether a file can be made in FOLDER (tried, not told by permission bits,
// which do not bind every user nor tell a read-only file system).
bool CanWriteIn(const std::filesystem::path& folder);

// $XDG_DATA_HOME/wtharsel/cases, or ~/.local/share/wtharsel/cases when
// XDG_DATA_HOME is unset or not absolute; empty without a home.
std::filesystem::path UserCaseFolder();

// Chooses the working directory from the current one and changes into it;
// false (and the directory unchanged) when the chosen one cannot be entered.
bool EnterWorkingDirectory(const std::filesystem::path& installedData);
