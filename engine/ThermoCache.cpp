#include "ThermoCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "FileText.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>
#define THARSEL_POSIX_FILES 1
#endif

namespace {

// Changed whenever the layout below or the reader's results change.
constexpr char kMagic[8] = {'T', 'H', 'R', 'S', 'L', 'C', '0', '2'};
// The sizes the records are written with, so that a copy made by a build
// that lays them out otherwise is not read.
constexpr std::uint32_t kLayout = static_cast<std::uint32_t>(sizeof(ThermoInterval) << 16 | sizeof(double) << 8 |
                                                             sizeof(std::size_t));
// The largest compiled copy read back: far above any real data file's.
constexpr long kLargestCopy = 256L * 1024 * 1024;

// What the copy was made from.
struct Source {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint64_t hash = 0;
};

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

std::optional<Source> SourceOf(const std::string& path, std::string_view text)
{
#ifdef THARSEL_POSIX_FILES
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) != text.size())
        return std::nullopt;
    Source source;
    source.size = text.size();
    source.seconds = status.st_mtim.tv_sec;
    source.nanoseconds = status.st_mtim.tv_nsec;
    source.hash = HashOf(text);
    return source;
#else
    (void)path;
    (void)text;
    return std::nullopt;
#endif
}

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
    void Skip(std::size_t size)
    {
        if (m_rest.size() < size) {
            failed = true;
            return;
        }
        m_rest.remove_prefix(size);
    }
    bool AtEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

std::string Compile(const Source& source, const std::vector<Species>& species)
{
    Writer out;
    for (char c : kMagic)
        out.Put(c);
    out.Put(kLayout);
    out.Put(source);
    out.Put(static_cast<std::uint32_t>(species.size()));
    for (const Species& one : species) {
        out.PutText(one.name);
        out.Put(static_cast<std::uint8_t>(one.condensed ? 1 : 0));
        out.Put(one.molarMass);
        out.Put(static_cast<std::uint8_t>(one.formula.size()));
        for (const FormulaTerm& term : one.formula) {
            out.PutText(term.element);
            out.Put(term.count);
        }
        out.Put(static_cast<std::uint8_t>(one.intervals.size()));
        for (const ThermoInterval& interval : one.intervals)
            out.Put(interval);
    }
    return out.Bytes();
}

// The species of a compiled copy made from `source`; nothing when it was made
// from anything else or is damaged.
std::optional<std::vector<Species>> Decompile(std::string_view bytes, const Source& source,
                                              const std::vector<std::string>* elements)
{
    Reader in(bytes);
    for (char c : kMagic) {
        if (in.Get<char>() != c)
            return std::nullopt;
    }
    if (in.Get<std::uint32_t>() != kLayout)
        return std::nullopt;
    const Source made = in.Get<Source>();
    if (in.failed || made.size != source.size || made.seconds != source.seconds ||
        made.nanoseconds != source.nanoseconds || made.hash != source.hash)
        return std::nullopt;
    const std::uint32_t count = in.Get<std::uint32_t>();
    std::vector<Species> species;
    species.reserve(count);
    constexpr std::size_t kMostTerms = 16;
    std::string_view symbols[kMostTerms];
    double counts[kMostTerms];
    for (std::uint32_t k = 0; k < count && !in.failed; ++k) {
        const std::string_view name = in.GetText();
        const bool condensed = in.Get<std::uint8_t>() != 0;
        const double molarMass = in.Get<double>();
        const std::size_t terms = in.Get<std::uint8_t>();
        if (terms > kMostTerms)
            return std::nullopt;
        // The formula is looked at in place; only a species the case keeps
        // is built.
        bool keep = true;
        for (std::size_t t = 0; t < terms; ++t) {
            symbols[t] = in.GetText();
            counts[t] = in.Get<double>();
            keep = keep && (elements == nullptr ||
                            std::find(elements->begin(), elements->end(), symbols[t]) != elements->end());
        }
        const std::size_t intervals = in.Get<std::uint8_t>();
        if (!keep) {
            in.Skip(intervals * sizeof(ThermoInterval));
            continue;
        }
        Species& one = species.emplace_back();
        one.name = std::string(name);
        one.condensed = condensed;
        one.molarMass = molarMass;
        one.formula.reserve(terms);
        for (std::size_t t = 0; t < terms; ++t)
            one.formula.push_back({std::string(symbols[t]), counts[t]});
        one.intervals.resize(intervals);
        for (ThermoInterval& interval : one.intervals)
            interval = in.Get<ThermoInterval>();
    }
    if (in.failed || !in.AtEnd())
        return std::nullopt;
    return species;
}

bool CanWriteBeside(const std::string& path)
{
#ifdef THARSEL_POSIX_FILES
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    return ::access(directory.c_str(), W_OK) == 0;
#else
    (void)path;
    return true;
#endif
}

// Written under a name of its own, then renamed: a reader never sees half a
// copy, and two engines making it at once do not mix their bytes.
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

}  // namespace

std::string CompiledCopyPath(const std::string& path)
{
    return path + ".bin";
}

ThermoReading ReadThermoDataCompiled(const std::string& path, std::string_view text,
                                     const std::vector<std::string>* elements)
{
    const std::optional<Source> source = SourceOf(path, text);
    if (!source)
        return ReadThermoData(text, elements);
    const std::string copyPath = CompiledCopyPath(path);
    const FileText copy = FileText::Read(copyPath, kLargestCopy);
    if (copy.ok()) {
        std::optional<std::vector<Species>> species = Decompile(copy.Text(), *source, elements);
        if (species) {
            ThermoReading reading;
            reading.species = std::move(*species);
            if (reading.species.empty())
                reading.problem = DataProblem{0, "the file holds no species"};
            return reading;
        }
    }
    // Where no copy can be kept, reading every species would only cost more.
    if (!CanWriteBeside(copyPath))
        return ReadThermoData(text, elements);
    // Every species is compiled, so that one copy serves every case.  A
    // fault in a species the case does not use is told only by the reader
    // for that case, as without the copy.
    ThermoReading all = ReadThermoData(text);
    if (!all.ok())
        return ReadThermoData(text, elements);
    Keep(copyPath, Compile(*source, all.species));
    if (elements == nullptr)
        return all;
    ThermoReading reading;
    for (Species& one : all.species) {
        if (MadeOf(one.formula, elements))
            reading.species.push_back(std::move(one));
    }
    if (reading.species.empty())
        reading.problem = DataProblem{0, "the file holds no species"};
    return reading;
}
