#include "TransportData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "TextLines.h"  // IsBlank

std::size_t TransportData::NameNumber(std::string_view name) const
{
    const auto found = m_numbers.find(name);
    return found == m_numbers.end() ? kUnknown : found->second;
}

const TransportRecord* TransportData::Own(std::size_t number) const
{
    return number < m_own.size() && m_own[number] != kUnknown ? &m_records[m_own[number]] : nullptr;
}

std::size_t TransportData::Number(std::string_view name)
{
    const auto [at, added] = m_numbers.emplace(std::string(name), m_names.size());
    if (added) {
        m_names.emplace_back(name);
        m_own.push_back(kUnknown);
    }
    return at->second;
}

TransportRecord& TransportData::Add(std::string_view first, std::string_view second)
{
    TransportRecord record;
    record.first = Number(first);
    record.second = Number(second);
    // A gas given twice is refused by the reader; its first record stands.
    if (!record.IsPair() && m_own[record.first] == kUnknown)
        m_own[record.first] = m_records.size();
    if (record.IsPair())
        m_pairs.push_back(m_records.size());
    m_records.push_back(record);
    return m_records.back();
}

double FitValue(const std::vector<TransportFit>& fits, double temperature)
{
    return FitValue(fits, temperature, std::log(temperature));
}

double FitValue(const std::vector<TransportFit>& fits, double temperature, double lnT)
{
    const TransportFit* fit = &fits.front();
    for (const TransportFit& candidate : fits) {
        fit = &candidate;
        if (temperature <= candidate.high)
            break;
    }
    const double inverse = 1.0 / temperature;
    return std::exp(fit->a * lnT + (fit->c * inverse + fit->b) * inverse + fit->d);
}

namespace {

// The blank-separated words of a line, at most kMostWords of them (one more
// tells that there are more).
constexpr std::size_t kMostWords = 8;
struct Words {
    std::string_view word[kMostWords + 1];
    std::size_t count = 0;
};

Words WordsOf(std::string_view line)
{
    Words words;
    std::size_t at = 0;
    while (at < line.size() && words.count <= kMostWords) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        if (at > start)
            words.word[words.count++] = line.substr(start, at - start);
    }
    return words;
}

// Six numbers separated by blanks and nothing else, read in the C locale's
// notation straight from the line (a fit line is most of the file).
bool SixNumbers(std::string_view text, double (&values)[6], std::string& problem)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    for (double& value : values) {
        while (at < end && IsBlank(*at))
            ++at;
        const char* const start = at;
        const auto [stop, error] = std::from_chars(at, end, value);
        if (at == end || error != std::errc() || (stop < end && !IsBlank(*stop)) || !std::isfinite(value)) {
            const char* word = start;
            while (word < end && !IsBlank(*word))
                ++word;
            problem = at == end ? "expected six numbers: T_LOW T_HIGH A B C D"
                                : "not a number: \"" + std::string(start, word) + "\"";
            return false;
        }
        at = stop;
    }
    while (at < end && IsBlank(*at))
        ++at;
    if (at != end) {
        problem = "expected six numbers: T_LOW T_HIGH A B C D, found more";
        return false;
    }
    return true;
}

class Reader {
public:
    TransportReading Read(std::string_view text)
    {
        std::size_t at = 0;
        while (at < text.size() && m_reading.ok()) {
            ++m_line;
            std::size_t end = text.find('\n', at);
            end = end == std::string_view::npos ? text.size() : end;
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            line = line.substr(0, line.find('!'));
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            Take(line);
        }
        if (m_reading.ok())
            CheckLastRecord();
        if (m_reading.ok() && m_reading.data.Records().empty())
            Refuse(0, "no species or pair records");
        return std::move(m_reading);
    }

private:
    void Take(std::string_view line)
    {
        std::size_t start = 0;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        if (start == line.size())
            return;
        std::size_t stop = start;
        while (stop < line.size() && !IsBlank(line[stop]))
            ++stop;
        const std::string_view keyword = line.substr(start, stop - start);
        if (keyword == "species" || keyword == "pair")
            Begin(WordsOf(line));
        else if (keyword == "viscosity" || keyword == "conductivity")
            Fit(keyword, line.substr(stop));
        else
            Refuse(m_line, "expected \"species\", \"pair\", \"viscosity\" or \"conductivity\", found \"" +
                               std::string(keyword) + "\"");
    }

    void Begin(const Words& words)
    {
        CheckLastRecord();
        if (!m_reading.ok())
            return;
        const bool pair = words.word[0] == "pair";
        if (words.count != (pair ? 3u : 2u)) {
            Refuse(m_line, pair ? "expected \"pair\" and two gas names" : "expected \"species\" and one gas name");
            return;
        }
        const std::string_view first = words.word[1], second = pair ? words.word[2] : first;
        if (pair && first == second) {
            Refuse(m_line, "a pair of one gas with itself");
            return;
        }
        m_record = &m_reading.data.Add(first, second);
        m_recordLine = m_line;
        const std::pair<std::size_t, std::size_t> key = std::minmax(m_record->first, m_record->second);
        if (!m_seen.insert(key).second) {
            Refuse(m_line, (pair ? "the pair " : "the species ") + std::string(first) + (pair ? " " : "") +
                               std::string(pair ? second : std::string_view()) + " is given twice");
            return;
        }
    }

    void Fit(std::string_view keyword, std::string_view numbers)
    {
        if (m_record == nullptr) {
            Refuse(m_line, "a fit before the first \"species\" or \"pair\" line");
            return;
        }
        double values[6] = {};
        std::string problem;
        if (!SixNumbers(numbers, values, problem)) {
            Refuse(m_line, std::string(keyword) + ": " + problem);
            return;
        }
        const TransportFit fit{values[0], values[1], values[2], values[3], values[4], values[5]};
        if (!(fit.low > 0.0 && fit.high > fit.low)) {
            Refuse(m_line, "expected temperatures 0 < T_LOW < T_HIGH");
            return;
        }
        std::vector<TransportFit>& fits = keyword == "viscosity" ? m_record->viscosity : m_record->conductivity;
        if (!fits.empty() && !(fit.high > fits.back().high)) {
            Refuse(m_line, "fits out of order of temperature");
            return;
        }
        if (fits.empty())
            fits.reserve(3);  // NASA's fits come in up to three ranges
        fits.push_back(fit);
    }

    void CheckLastRecord()
    {
        if (m_record != nullptr && m_record->viscosity.empty() && m_record->conductivity.empty())
            Refuse(m_recordLine, "a record without fits");
    }

    void Refuse(int line, std::string message)
    {
        m_reading.line = line;
        m_reading.problem = std::move(message);
    }

    TransportReading m_reading;
    TransportRecord* m_record = nullptr;
    int m_line = 0;
    int m_recordLine = 0;
    std::set<std::pair<std::size_t, std::size_t>> m_seen;   // the records' name numbers
};

}  // namespace

TransportReading ReadTransportData(std::string_view text)
{
    return Reader().Read(text);
}
