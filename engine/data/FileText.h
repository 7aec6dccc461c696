#pragma once

#include <string>
#include <string_view>

// The whole text of an input file.  On POSIX systems the file is mapped into
// memory rather than copied: for the engine's data files, a copy (a fresh,
// zeroed buffer and the copy into it) costs as much as parsing them.
class FileText {
public:
    enum class Failure { None, CannotOpen, TooLarge, CannotRead };

    // Reads the file; a file of more than `largest` bytes is refused whole.
    static FileText Read(const std::string& path, long largest);

    FileText() = default;
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();

    bool ok() const { return m_failure == Failure::None; }
    Failure failure() const { return m_failure; }
    std::string_view Text() const { return m_mapped != nullptr ? std::string_view(m_mapped, m_size) : m_copy; }

private:
    void Release();
    Failure m_failure = Failure::CannotOpen;
    const char* m_mapped = nullptr;
    std::size_t m_size = 0;
    std::string m_copy;
};

// Writes a file whole: under a temporary name beside it, then renamed over
// it, so that a kill or a full disk leaves the old file or the new one,
// never a part.  False when it could not, with the system's reason in
// FAILURE when one is given; the old file is then as it was.
bool WriteFileText(const std::string& path, std::string_view text, std::string* failure = nullptr);
