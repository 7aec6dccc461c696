#include "DeckOptions.h"

#include <charconv>
#include <cmath>

#include "TextLines.h"

namespace {

constexpr const char* kFileComment = "# Inputs beyond the deck, read with it by tharsel (see its README)";

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// The shortest text that reads back as the same double, C locale.
std::string ExactNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const DeckOptionKey* KeyNamed(std::string_view name)
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (name == key.key)
            return &key;
    }
    return nullptr;
}

bool InRange(const DeckOptionKey& key, double value)
{
    const bool aboveLow = key.lowIncluded ? value >= key.low : value > key.low;
    const bool belowHigh = key.highIncluded ? value <= key.high : value < key.high;
    return aboveLow && belowHigh;
}

}  // namespace

bool DeckOptions::Empty() const
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if ((this->*key.value).has_value())
            return false;
    }
    return true;
}

const std::vector<DeckOptionKey>& DeckOptionKeys()
{
    static const std::vector<DeckOptionKey> keys{
        {"nozzle_half_angle_deg", "--nozzle-half-angle", &DeckOptions::nozzleHalfAngleDeg, 0.0, true, 90.0, false,
         "a half-angle in degrees, from 0 up to (not including) 90"},
        {"throat_diameter_mm", "--throat-diameter", &DeckOptions::throatDiameterMm, 0.0, false, 10000.0, true,
         "a diameter in millimetres, above 0 and at most 10000"},
        {"particle_diameter_um", "--particle-diameter", &DeckOptions::particleDiameterUm, 0.0, false, 1000.0, true,
         "a diameter in micrometres, above 0 and at most 1000"},
        {"combustion_efficiency", "--combustion-efficiency", &DeckOptions::combustionEfficiency, 0.0, false, 1.0, true,
         "an efficiency above 0 and at most 1"},
        {"vessel_loading_density_g_cm3", "--vessel", &DeckOptions::vesselLoadingDensity, 0.0, false, 2.0, true,
         "a loading density in g/cm3, above 0 and at most 2"},
    };
    return keys;
}

std::string DeckOptionsReading::Account(const std::string& fileName) const
{
    if (!problem)
        return "";
    return fileName + " line " + std::to_string(problem->line) + ": " + problem->message;
}

std::optional<double> ParseDeckOptionValue(const DeckOptionKey& key, std::string_view text, std::string& refusal)
{
    text = TrimBlanks(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        refusal = std::string(key.key) + ": " + Quoted(text) + " is not a number (C locale, e.g. 12.5)";
        return std::nullopt;
    }
    if (!InRange(key, value)) {
        refusal = std::string(key.key) + ": " + std::string(text) + " is not " + key.range;
        return std::nullopt;
    }
    return value;
}

DeckOptionsReading ReadDeckOptions(std::string_view text)
{
    DeckOptionsReading reading;
    int number = 0;
    for (std::string_view line : SplitTextLines(text)) {
        ++number;
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;
        auto refuse = [&](std::string key, std::string message) {
            reading.problem = DeckOptionsProblem{number, std::move(key), std::move(message)};
            return reading;
        };
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return refuse("", Quoted(line) + " is not a \"key = value\" line");
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        const DeckOptionKey* key = KeyNamed(name);
        if (key == nullptr)
            return refuse(std::string(name), "unknown key " + Quoted(name));
        std::optional<double>& slot = reading.options.*key->value;
        if (slot)
            return refuse(key->key, std::string(key->key) + " is given twice");
        std::string refusal;
        slot = ParseDeckOptionValue(*key, line.substr(equals + 1), refusal);
        if (!slot)
            return refuse(key->key, refusal);
    }
    return reading;
}

std::string FormatDeckOptions(const DeckOptions& options)
{
    std::string text = std::string(kFileComment) + "\n";
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (const std::optional<double>& value = options.*key.value)
            text += std::string(key.key) + " = " + ExactNumber(*value) + "\n";
    }
    return text;
}

std::string DeckOptionsPath(const std::string& deckPath)
{
    const std::size_t slash = deckPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = deckPath.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return deckPath + ".opt";
    return deckPath.substr(0, dot) + ".opt";
}

DeckOptions OverriddenBy(const DeckOptions& file, const DeckOptions& flags)
{
    DeckOptions options = file;
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (const std::optional<double>& value = flags.*key.value)
            options.*key.value = value;
    }
    return options;
}

bool HasNozzle(const DeckOptions& options)
{
    return options.nozzleHalfAngleDeg && options.throatDiameterMm;
}

std::string IncompleteNozzle(const DeckOptions& options)
{
    if (options.nozzleHalfAngleDeg && !options.throatDiameterMm)
        return "nozzle_half_angle_deg is given without throat_diameter_mm; the delivered performance needs both";
    if (options.throatDiameterMm && !options.nozzleHalfAngleDeg)
        return "throat_diameter_mm is given without nozzle_half_angle_deg; the delivered performance needs both";
    if (HasNozzle(options))
        return "";
    if (options.particleDiameterUm)
        return "particle_diameter_um is given without the nozzle (nozzle_half_angle_deg and throat_diameter_mm)";
    if (options.combustionEfficiency)
        return "combustion_efficiency is given without the nozzle (nozzle_half_angle_deg and throat_diameter_mm)";
    return "";
}
