#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A file written whole or not at all.  The new content goes to a temporary
// file in the file's own folder, which takes the file's place once it is
// complete and closed (swapped with the old file in one step, the old one
// then removed): a reader, and whatever stops the writing half-way (a kill,
// a crash, a full disk), finds the old content or the new one, never a mix
// of both nor a file cut short.  A kill before the end leaves a hidden
// ".wtharsel-*.part" file beside it.
//
// An existing file that may not be written (read-only) is refused, as
// opening it for writing would be, and so is a folder.  A file that is not a
// regular one (a device such as /dev/null, a pipe) is written in place.  A
// symbolic link is followed: the file it names is replaced, the link stays.
// The new file keeps the permissions of the one it replaces.
class FileReplacement {
public:
    FileReplacement() = default;
    // Removes the temporary file unless Commit put it in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing PATH; false when the temporary file cannot be made
    // beside it or the file may not be replaced (see Failure()).
    bool Open(const std::string& path);
    // Where the new content is written; null unless Open succeeded.
    std::FILE* Stream() const { return m_stream; }
    bool Write(std::string_view text);
    // Puts the new content in place.  False, with the old file left as it
    // was, when a write, the closing or the renaming failed.
    bool Commit();
    // Drops the new content; the old file stays.
    void Abandon();
    // Why the last step failed, in the system's words ("No space left on
    // device"); empty when nothing failed.
    std::string Failure() const;

private:
    bool Fail(int error);

    std::string m_path;       // the file replaced: PATH, or the file a link names
    std::string m_temporary;  // empty when writing in place
    std::FILE* m_stream = nullptr;
    int m_error = 0;
};

// Writes TEXT as the whole content of PATH through a FileReplacement; false
// when it could not, with the reason in FAILURE when one is given.
bool ReplaceFileText(const std::string& path, std::string_view text, std::string* failure = nullptr);
