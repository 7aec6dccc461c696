#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// NASA Glenn's fits of the viscosity and thermal conductivity of gases
// (data/transport.daf, made from CEA's trans.inp by tools/make-trans; the
// format is described at the head of that file).

// ln(property) = a ln T + b/T + c/T^2 + d, fitted over low..high K.
struct TransportFit {
    double low = 0.0;
    double high = 0.0;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

// The fits of one gas ("species") or of the interaction of two ("pair").
struct TransportRecord {
    std::size_t first = 0;     // name numbers, see TransportData::Name
    std::size_t second = 0;    // the same as first for one gas
    std::vector<TransportFit> viscosity;     // micropoise, in order of temperature
    std::vector<TransportFit> conductivity;  // microwatts/(cm K), in order of temperature
    bool IsPair() const { return first != second; }
};

class TransportData {
public:
    // The number of a gas's name, or kUnknown when no record names it.
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t NameNumber(std::string_view name) const;
    const std::string& Name(std::size_t number) const { return m_names[number]; }
    std::size_t NameCount() const { return m_names.size(); }

    const std::vector<TransportRecord>& Records() const { return m_records; }
    // The record of one gas by its name number, or nullptr.
    const TransportRecord* Own(std::size_t number) const;
    // The records of pairs, as indices into Records().
    const std::vector<std::size_t>& Pairs() const { return m_pairs; }

    // Adds a record's names (numbering new ones) and the record itself.
    TransportRecord& Add(std::string_view first, std::string_view second);

private:
    std::size_t Number(std::string_view name);

    // Looks names up without making a string of each.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<std::string> m_names;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> m_numbers;
    std::vector<TransportRecord> m_records;
    std::vector<std::size_t> m_own;     // by name number: index of its own record, or kUnknown
    std::vector<std::size_t> m_pairs;
};

// A property from its fits at T, the fit chosen as CEA chooses it: the first
// whose upper end is at or above T, else the last (so beyond either end of
// the data the nearest fit is extrapolated).  The fits must not be empty.
double FitValue(const std::vector<TransportFit>& fits, double temperature);

// The same with ln T given, for many fits at one temperature.
double FitValue(const std::vector<TransportFit>& fits, double temperature, double lnT);

struct TransportReading {
    TransportData data;
    int line = 0;              // 1-based line of the problem, 0 for the file
    std::string problem;       // empty when the text was read
    bool ok() const { return problem.empty(); }
};

// Reads the text of a transport data file.  A wrong line is refused, naming
// the line and what was expected there; numbers are read in the C locale's
// notation whatever the process's locale.
TransportReading ReadTransportData(std::string_view text);
