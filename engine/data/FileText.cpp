#include "FileText.h"

#include <cstdio>
#include <utility>

#include "FileReplacement.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define THARSEL_POSIX_FILES 1
#endif

namespace {

// The portable way: read through stdio into a string.
FileText::Failure ReadCopy(const std::string& path, long largest, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return FileText::Failure::CannotOpen;
    char buffer[65536];
    std::size_t got;
    FileText::Failure failure = FileText::Failure::None;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + got > static_cast<std::size_t>(largest)) {
            failure = FileText::Failure::TooLarge;
            break;
        }
        text.append(buffer, got);
    }
    if (failure == FileText::Failure::None && std::ferror(file) != 0)
        failure = FileText::Failure::CannotRead;
    std::fclose(file);
    return failure;
}

}  // namespace

FileText FileText::Read(const std::string& path, long largest)
{
    FileText result;
#ifdef THARSEL_POSIX_FILES
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat status {};
    // Only regular files are mapped; pipes and devices are read as a stream.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (status.st_size > largest) {
            ::close(fd);
            result.m_failure = Failure::TooLarge;
            return result;
        }
        if (status.st_size > 0) {
            const std::size_t size = static_cast<std::size_t>(status.st_size);
            void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                ::close(fd);
                result.m_mapped = static_cast<const char*>(map);
                result.m_size = size;
                result.m_failure = Failure::None;
                return result;
            }
        }
    }
    ::close(fd);
#endif
    result.m_failure = ReadCopy(path, largest, result.m_copy);
    if (!result.ok())
        result.m_copy.clear();
    return result;
}

FileText::FileText(FileText&& other) noexcept
    : m_failure(other.m_failure), m_mapped(std::exchange(other.m_mapped, nullptr)),
      m_size(std::exchange(other.m_size, 0)), m_copy(std::move(other.m_copy))
{
}

FileText& FileText::operator=(FileText&& other) noexcept
{
    if (this != &other) {
        Release();
        m_failure = other.m_failure;
        m_mapped = std::exchange(other.m_mapped, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_copy = std::move(other.m_copy);
    }
    return *this;
}

FileText::~FileText()
{
    Release();
}

void FileText::Release()
{
#ifdef THARSEL_POSIX_FILES
    if (m_mapped != nullptr)
        ::munmap(const_cast<char*>(m_mapped), m_size);
#endif
    m_mapped = nullptr;
    m_size = 0;
}

bool WriteFileText(const std::string& path, std::string_view text, std::string* failure)
{
    return ReplaceFileText(path, text, failure);
}
