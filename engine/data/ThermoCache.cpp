#include "ThermoCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Elements.h"
#include "FileText.h"

#if defined(__unix__) || defined(__APPLE__)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#define THARSEL_POSIX_FILES 1
#endif

namespace {

// Changed whenever the layout below, the table of elements or the reader's
// results change; the files' names carry it too, so that programs of two formats sharing the
// cache keep their own files rather than remaking each other's.
constexpr char kMagic[8] = {'T', 'H', 'R', 'S', 'L', 'C', '0', '7'};
constexpr char kFormat[] = "v7";
// The sizes the records are written with, so that a copy made by a build
// that lays them out otherwise is not read.
constexpr std::uint32_t kLayout = static_cast<std::uint32_t>(sizeof(ThermoInterval) << 16 | sizeof(double) << 8 |
                                                             sizeof(std::size_t));
// The largest compiled copy read back: far above any real data file's.
constexpr long kLargestCopy = 256L * 1024 * 1024;
// The copies kept: each edit of a data file makes one, and the oldest go;
// likewise the notes, one per data file (a copied folder brings a new one).
constexpr std::size_t kKeptCopies = 8;
constexpr std::size_t kKeptNotes = 64;

// What a copy was made from: a text of this size and hash.
struct Content {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// A data file as the file system knows it: its size, its modification and
// status-change times (every write sets the latter to the clock, and no
// program can set it back), its inode and device.
struct Identity {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::int64_t changeSeconds = 0;
    std::int64_t changeNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
};

// A copy may be found through the file's identity alone, without hashing
// the text, when the text was last changed a while before the note that
// leads to it was made: two edits within one tick of the clock that stamps
// them can leave the same times.  The kernel stamps to a few milliseconds;
// a file system that keeps whole seconds (or 2 s, FAT) shows no fraction.
constexpr std::int64_t kSettledNanoseconds = 50'000'000;
constexpr std::int64_t kCoarseSettledNanoseconds = 3'000'000'000;

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// The time by which the text's last change counts as settled, in ns.
std::int64_t SettledAt(const Identity& identity)
{
    const std::int64_t wait = identity.changeNanoseconds == 0 ? kCoarseSettledNanoseconds : kSettledNanoseconds;
    return identity.changeSeconds * kNanosecondsPerSecond + identity.changeNanoseconds + wait;
}

// A 64-bit hash of the text, eight words at a time: it only has to notice an
// edit that keeps the size and the time, so speed matters more than
// strength.  Each lane's step is a bijection of its state, so a change of a
// single word always changes the hash.
std::uint64_t HashOf(std::string_view text)
{
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    constexpr std::size_t kLanes = 8;
    std::uint64_t lanes[kLanes] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::size_t k = 0;
    for (; k + 8 * kLanes <= text.size(); k += 8 * kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + k + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * kPrime;
        }
    }
    std::uint64_t hash = text.size();
    for (std::uint64_t lane : lanes)
        hash = (hash ^ lane ^ (lane >> 29)) * kPrime;
    for (; k < text.size(); ++k)
        hash = (hash ^ static_cast<unsigned char>(text[k])) * kPrime;
    return hash ^ (hash >> 31);
}

// Sixteen hexadecimal digits, after `text` (the names are made at every
// read, so without a formatting call each).
std::string& AppendHex(std::string& text, std::uint64_t value)
{
    const std::size_t end = text.size() + 16;
    text.resize(end);
    for (std::size_t k = end; k-- > end - 16; value >>= 4)
        text[k] = "0123456789abcdef"[value & 15];
    return text;
}

std::string Hex(std::uint64_t value)
{
    std::string text;
    return AppendHex(text, value);
}

std::string CopyName(std::uint64_t hash)
{
    return std::string("thermo-") + kFormat + "-" + Hex(hash) + ".bin";
}

std::string CopyPathIn(const std::string& directory, std::uint64_t hash)
{
    return directory + "/" + CopyName(hash);
}

#ifdef THARSEL_POSIX_FILES
Identity IdentityOf(const struct stat& status)
{
    Identity identity;
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.seconds = status.st_mtim.tv_sec;
    identity.nanoseconds = status.st_mtim.tv_nsec;
    identity.changeSeconds = status.st_ctim.tv_sec;
    identity.changeNanoseconds = status.st_ctim.tv_nsec;
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    return identity;
}

// The identity of the regular file at `path`; nothing for anything else.
std::optional<Identity> IdentityAt(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return IdentityOf(status);
}

// The note of a data file is a symbolic link named by the file's identity
// and pointing at the copy of its text: found from the identity alone, and
// followed as the copy is opened, it costs no more than a copy named after
// the file would.
std::string NotePrefix(const Identity& identity)
{
    return std::string("thermo-") + kFormat + "-" + Hex(identity.device) + "-" + Hex(identity.inode) + "-";
}

std::string NoteName(const Identity& identity)
{
    std::string name = NotePrefix(identity);
    name.reserve(name.size() + 5 * 17 + 3);
    AppendHex(name, identity.size) += '-';
    AppendHex(name, static_cast<std::uint64_t>(identity.seconds)) += '.';
    AppendHex(name, static_cast<std::uint64_t>(identity.nanoseconds)) += '-';
    AppendHex(name, static_cast<std::uint64_t>(identity.changeSeconds)) += '.';
    AppendHex(name, static_cast<std::uint64_t>(identity.changeNanoseconds));
    return name += ".id";
}
#endif

class Writer {
public:
    template <class T>
    void Put(const T& value)
    {
        const char* bytes = reinterpret_cast<const char*>(&value);
        m_bytes.append(bytes, sizeof value);
    }
    void PutText(const std::string& text)
    {
        Put(static_cast<std::uint8_t>(text.size()));
        m_bytes += text;
    }
    void PutBytes(const std::string& bytes) { m_bytes += bytes; }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}
    bool failed = false;

    template <class T>
    T Get()
    {
        T value{};
        if (m_rest.size() < sizeof value) {
            failed = true;
            return value;
        }
        std::memcpy(&value, m_rest.data(), sizeof value);
        m_rest.remove_prefix(sizeof value);
        return value;
    }
    std::string_view GetText()
    {
        const std::size_t size = Get<std::uint8_t>();
        if (failed || m_rest.size() < size) {
            failed = true;
            return {};
        }
        const std::string_view text = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return text;
    }
    // The next `size` bytes, to be read by a reader of their own.
    std::string_view GetBytes(std::size_t size)
    {
        if (failed || m_rest.size() < size) {
            failed = true;
            return {};
        }
        const std::string_view bytes = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return bytes;
    }
    // `count` records of a trivially copyable type, into `out`.
    template <class T>
    void GetInto(T* out, std::size_t count)
    {
        const std::string_view bytes = GetBytes(count * sizeof(T));
        if (!failed && count > 0)
            std::memcpy(out, bytes.data(), bytes.size());
    }
    bool AtEnd() const { return m_rest.empty(); }
    std::size_t Remaining() const { return m_rest.size(); }
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// The copy lists, before the records, each species' element mask (bits of
// the engine's table of elements, Elements.h) and its record's size, so that
// a case passes over the species of other elements without touching their
// records: with every species of the data, most are of other elements.  The
// table's symbols are written too, so that a copy made with another table is
// not read.
constexpr std::size_t kIndexEntrySize = sizeof(ElementMask) + sizeof(std::uint32_t);

std::string Compile(const Content& content, const std::vector<Species>& species)
{
    Writer out;
    out.Put(static_cast<std::uint8_t>(kElementCount));
    for (std::size_t k = 0; k < kElementCount; ++k)
        out.PutText(std::string(ElementSymbol(k)));
    out.Put(static_cast<std::uint32_t>(species.size()));
    Writer records;
    for (const Species& one : species) {
        Writer record;
        record.PutText(one.name);
        record.Put(static_cast<std::uint8_t>(one.condensed ? 1 : 0));
        record.Put(one.molarMass);
        record.Put(static_cast<std::uint8_t>(one.formula.size()));
        for (const FormulaTerm& term : one.formula) {
            record.PutText(term.element);
            record.Put(term.count);
        }
        record.Put(static_cast<std::uint8_t>(one.intervals.size()));
        for (const ThermoInterval& interval : one.intervals)
            record.Put(interval);
        out.Put(MaskOf(one.formula));
        out.Put(static_cast<std::uint32_t>(record.Bytes().size()));
        records.PutBytes(record.Bytes());
    }
    out.PutBytes(records.Bytes());
    // The header, then the rest behind its checksum: a copy damaged on disk
    // is made anew, not read as other figures.
    Writer header;
    for (char c : kMagic)
        header.Put(c);
    header.Put(kLayout);
    header.Put(content);
    header.Put(HashOf(out.Bytes()));
    header.PutBytes(out.Bytes());
    return header.Bytes();
}

// The mask of the species a case keeps: all, without a list.
ElementMask WantedMask(const std::vector<std::string>* elements)
{
    return elements != nullptr ? MaskOfSymbols(*elements) : ~ElementMask{0};
}

// Whether the copy's table of elements is the engine's.
bool SameElementTable(Reader& in)
{
    if (in.Get<std::uint8_t>() != kElementCount)
        return false;
    for (std::size_t k = 0; k < kElementCount; ++k) {
        if (in.GetText() != ElementSymbol(k))
            return false;
    }
    return !in.failed;
}

// One species from its record.
bool DecodeRecord(std::string_view bytes, ElementMask mask, Species& one)
{
    Reader record(bytes);
    one.name = std::string(record.GetText());
    one.elementMask = mask;
    one.condensed = record.Get<std::uint8_t>() != 0;
    one.molarMass = record.Get<double>();
    one.formula.resize(record.Get<std::uint8_t>());
    for (FormulaTerm& term : one.formula) {
        term.element = std::string(record.GetText());
        term.count = record.Get<double>();
    }
    one.intervals.resize(record.Get<std::uint8_t>());
    record.GetInto(one.intervals.data(), one.intervals.size());
    return !record.failed && record.AtEnd();
}

// The species of a compiled copy whose text `accept` takes (by its size and
// hash); nothing when it was made from anything else, by another format or
// table of elements, or is damaged.
template <class Accept>
std::optional<std::vector<Species>> Decompile(std::string_view bytes, Accept accept,
                                              const std::vector<std::string>* elements)
{
    Reader in(bytes);
    for (char c : kMagic) {
        if (in.Get<char>() != c)
            return std::nullopt;
    }
    if (in.Get<std::uint32_t>() != kLayout)
        return std::nullopt;
    const Content made = in.Get<Content>();
    const std::uint64_t checksum = in.Get<std::uint64_t>();
    if (in.failed || !accept(made) || HashOf(in.Rest()) != checksum || !SameElementTable(in))
        return std::nullopt;
    const std::uint32_t count = in.Get<std::uint32_t>();
    // Not more than the bytes can hold, however damaged the count.
    if (in.failed || count > in.Remaining() / kIndexEntrySize)
        return std::nullopt;
    const std::string_view indexBytes = in.GetBytes(count * kIndexEntrySize);
    const ElementMask wanted = WantedMask(elements);
    std::size_t kept = 0;
    for (Reader index(indexBytes); !index.AtEnd();) {
        kept += (index.Get<ElementMask>() & ~wanted) == 0 ? 1 : 0;
        index.Get<std::uint32_t>();
    }
    std::vector<Species> species;
    species.reserve(kept);
    // The records follow the index, in its order.
    for (Reader index(indexBytes); !index.AtEnd();) {
        const ElementMask mask = index.Get<ElementMask>();
        const std::string_view record = in.GetBytes(index.Get<std::uint32_t>());
        if (in.failed)
            return std::nullopt;
        if ((mask & ~wanted) == 0 && !DecodeRecord(record, mask, species.emplace_back()))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return species;
}

// Written under a name of its own, then renamed: a reader never sees half a
// file, and two engines writing it at once do not mix their bytes.
void Keep(const std::string& path, const std::string& bytes)
{
#ifdef THARSEL_POSIX_FILES
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
#else
    const std::string temporary = path + ".tmp";
#endif
    if (WriteFileText(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    std::remove(temporary.c_str());
}

// The cache's folder made where it is missing; false when it cannot be
// made or written: the copy is then simply not kept.
bool Writable(const std::string& directory)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
#ifdef THARSEL_POSIX_FILES
    return ::access(directory.c_str(), W_OK) == 0;
#else
    return std::filesystem::is_directory(directory, error);
#endif
}

// After a copy or a note is made, one pass over the cache: the notes of the
// file's earlier identities go (`notePrefix`, all but `note`), and only the
// copies and notes of this format last written stay (a note by its own time,
// not its copy's): a data file edited again and again leaves one copy per
// edit, and each new data file a note.
void Prune(const std::string& directory, const std::string& notePrefix, const std::string& note)
{
#ifdef THARSEL_POSIX_FILES
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr)
        return;
    const std::string prefix = std::string("thermo-") + kFormat + "-";
    std::vector<std::string> copies, notes;
    while (const struct dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        const bool isCopy = name.size() > 4 && name.substr(name.size() - 4) == ".bin";
        const bool isNote = name.size() > 3 && name.substr(name.size() - 3) == ".id";
        if (name.substr(0, prefix.size()) != prefix || !(isCopy || isNote))
            continue;
        if (isNote && !notePrefix.empty() && name.substr(0, notePrefix.size()) == notePrefix && name != note)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        else
            (isCopy ? copies : notes).emplace_back(name);
    }
    // Their times are read only when there are too many: most passes find none.
    for (auto [files, kept] : {std::pair{&copies, kKeptCopies}, std::pair{&notes, kKeptNotes}}) {
        if (files->size() <= kept)
            continue;
        std::vector<std::pair<std::int64_t, std::string>> timed;
        for (const std::string& name : *files) {
            struct stat status {};
            if (::fstatat(::dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                timed.emplace_back(status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec, name);
        }
        std::sort(timed.begin(), timed.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (std::size_t k = kept; k < timed.size(); ++k)
            ::unlinkat(::dirfd(folder), timed[k].second.c_str(), 0);
    }
    ::closedir(folder);
#else
    (void)directory;
    (void)notePrefix;
    (void)note;
#endif
}

ThermoReading ReadingOf(std::vector<Species> species)
{
    ThermoReading reading;
    reading.species = std::move(species);
    if (reading.species.empty())
        reading.problem = DataProblem{0, "the file holds no species"};
    return reading;
}

#ifdef THARSEL_POSIX_FILES
// Points a symbolic link at `target`: made under a name of its own, then
// renamed over the old one, as the copies are.
void Link(const std::string& path, const std::string& target)
{
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    std::remove(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    std::remove(temporary.c_str());
}

// After a read through the hash: the note of the file is made where it is
// missing or leads elsewhere, so that the next read may skip the hash; true
// when it was made.  Only for a file whose last change has settled by now:
// a note made earlier could be taken for a file edited again within the
// same tick of the clock, which looks the same.
bool UpdateNote(const std::string& directory, const Identity& identity, std::uint64_t hash)
{
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        now.tv_sec * kNanosecondsPerSecond + now.tv_nsec < SettledAt(identity))
        return false;
    const std::string path = directory + "/" + NoteName(identity);
    char target[256];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length >= 0 && std::string_view(target, static_cast<std::size_t>(length)) == CopyName(hash))
        return false;
    Link(path, CopyName(hash));
    return true;
}
#endif

}  // namespace

std::string ThermoCacheDirectory()
{
    // As the XDG base directories say: a relative XDG_CACHE_HOME is none.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/wtharsel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/wtharsel";
    return "";
}

std::string CompiledCopyPath(std::string_view text)
{
    const std::string directory = ThermoCacheDirectory();
    return directory.empty() ? "" : CopyPathIn(directory, HashOf(text));
}

std::string IdentityNotePath(const std::string& path)
{
#ifdef THARSEL_POSIX_FILES
    const std::string directory = ThermoCacheDirectory();
    const std::optional<Identity> identity = IdentityAt(path);
    return directory.empty() || !identity ? "" : directory + "/" + NoteName(*identity);
#else
    (void)path;
    return "";
#endif
}

std::uint64_t CompiledCopyChecksum(std::string_view species)
{
    return HashOf(species);
}

std::optional<ThermoReading> ReadThermoDataByIdentity(const std::string& path,
                                                      const std::vector<std::string>* elements)
{
#ifdef THARSEL_POSIX_FILES
    const std::optional<Identity> identity = IdentityAt(path);
    const std::string directory = ThermoCacheDirectory();
    if (!identity || directory.empty())
        return std::nullopt;
    // The note, made only once the file's last change had settled, leads to
    // the copy: opening it opens the copy.
    const FileText copy = FileText::Read(directory + "/" + NoteName(*identity), kLargestCopy);
    if (!copy.ok())
        return std::nullopt;
    // The note chose the copy by its hash; its size is the file's.
    const auto accept = [&](const Content& made) { return made.size == identity->size; };
    std::optional<std::vector<Species>> species = Decompile(copy.Text(), accept, elements);
    if (!species)
        return std::nullopt;
    return ReadingOf(std::move(*species));
#else
    (void)path;
    (void)elements;
    return std::nullopt;
#endif
}

ThermoReading ReadThermoDataCompiled(const std::string& path, std::string_view text,
                                     const std::vector<std::string>* elements)
{
    const std::string directory = ThermoCacheDirectory();
    if (directory.empty())
        return ReadThermoData(text, elements);
    const Content content{text.size(), HashOf(text)};
    const std::string copyPath = CopyPathIn(directory, content.hash);
#ifdef THARSEL_POSIX_FILES
    // The note is kept only for the file the text was read from as it is.
    std::optional<Identity> identity = IdentityAt(path);
    if (identity && identity->size != content.size)
        identity.reset();
#else
    (void)path;
#endif
    const FileText copy = FileText::Read(copyPath, kLargestCopy);
    if (copy.ok()) {
        const auto accept = [&](const Content& made) { return made.size == content.size && made.hash == content.hash; };
        if (std::optional<std::vector<Species>> species = Decompile(copy.Text(), accept, elements)) {
#ifdef THARSEL_POSIX_FILES
            if (identity && UpdateNote(directory, *identity, content.hash))
                Prune(directory, NotePrefix(*identity), NoteName(*identity));
#endif
            return ReadingOf(std::move(*species));
        }
    }
    // Where no copy can be kept, reading every species would only cost more.
    if (!Writable(directory))
        return ReadThermoData(text, elements);
    // Every species is compiled, so that one copy serves every case.  A
    // fault in a species the case does not use is told only by the reader
    // for that case, as without the copy.
    ThermoReading all = ReadThermoData(text);
    if (!all.ok())
        return ReadThermoData(text, elements);
    Keep(copyPath, Compile(content, all.species));
#ifdef THARSEL_POSIX_FILES
    if (identity)
        UpdateNote(directory, *identity, content.hash);
    Prune(directory, identity ? NotePrefix(*identity) : "", identity ? NoteName(*identity) : "");
#endif
    if (elements == nullptr)
        return all;
    const ElementMask wanted = WantedMask(elements);
    ThermoReading reading;
    for (Species& one : all.species) {
        if ((one.elementMask & ~wanted) == 0)
            reading.species.push_back(std::move(one));
    }
    if (reading.species.empty())
        reading.problem = DataProblem{0, "the file holds no species"};
    return reading;
}
