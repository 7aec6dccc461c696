#include "FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link names, so that the link itself stays; PATH for
// anything else, and for a link that leads nowhere.
std::string FileBehind(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// A new file beside the one replaced, named so that no other writer, in this
// process or another, takes the same name.
int CreateTemporary(const std::string& folder, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.wtharsel-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts TEMPORARY in the place of PATH.  An existing file is swapped with it
// and then removed under the temporary name: renaming over an existing file
// makes ext4 push the new one to disk at once (its guard against empty files
// after a power cut), which costs milliseconds a file, more than computing a
// one-run deck.  A kill or a full disk leaves the old file or the new one
// either way; a power cut may lose an output, as writing in place may, and
// the next run makes it again.  Where files cannot be swapped (no such file
// yet, or a file system without the call), a plain rename.
int MoveIntoPlace(const std::string& temporary, const std::string& path)
{
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
#endif
    return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

FileReplacement::~FileReplacement()
{
    Abandon();
}

bool FileReplacement::Fail(int error)
{
    m_error = error != 0 ? error : EIO;
    Abandon();
    return false;
}

bool FileReplacement::Open(const std::string& path)
{
    Abandon();
    m_error = 0;
    m_path = FileBehind(path);
    struct stat status {};
    const bool exists = ::stat(m_path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return Fail(EISDIR);
    if (exists && ::access(m_path.c_str(), W_OK) != 0)
        return Fail(errno);
    if (exists && !S_ISREG(status.st_mode)) {
        m_stream = std::fopen(m_path.c_str(), "wb");
        return m_stream != nullptr || Fail(errno);
    }
    const int fd = CreateTemporary(FolderOf(m_path), m_temporary);
    if (fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Fail(error);
    }
    if (exists)
        ::fchmod(fd, status.st_mode & 07777);
    m_stream = ::fdopen(fd, "wb");
    if (m_stream == nullptr) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    return true;
}

bool FileReplacement::Write(std::string_view text)
{
    if (m_stream == nullptr)
        return false;
    if (std::fwrite(text.data(), 1, text.size(), m_stream) == text.size())
        return true;
    return Fail(errno);
}

bool FileReplacement::Commit()
{
    if (m_stream == nullptr)
        return false;
    std::FILE* stream = m_stream;
    m_stream = nullptr;
    errno = 0;
    // A failed write may have been buffered: the error shows on flushing or
    // on closing at the latest.
    const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    int error = flushed ? 0 : errno;
    if (std::fclose(stream) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (!flushed && error == 0)
        error = EIO;
    if (error == 0 && !m_temporary.empty())
        error = MoveIntoPlace(m_temporary, m_path);
    if (error != 0)
        return Fail(error);
    m_temporary.clear();
    return true;
}

void FileReplacement::Abandon()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

std::string FileReplacement::Failure() const
{
    return m_error == 0 ? std::string() : std::generic_category().message(m_error);
}

bool ReplaceFileText(const std::string& path, std::string_view text, std::string* failure)
{
    FileReplacement file;
    const bool written = file.Open(path) && file.Write(text) && file.Commit();
    if (!written && failure != nullptr)
        *failure = file.Failure();
    return written;
}
