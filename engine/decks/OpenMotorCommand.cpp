#include "OpenMotorCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "Engine.h"
#include "EngineData.h"
#include "OpenMotorExport.h"

namespace {

std::optional<double> NumberOf(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "A:N", A above 0.
std::optional<BurnRateLaw> BurnRateOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> a = NumberOf(text.substr(0, colon));
    const std::optional<double> n = NumberOf(text.substr(colon + 1));
    if (!a || !n || *a <= 0.0)
        return std::nullopt;
    return BurnRateLaw{*a, *n};
}

struct Command {
    std::string out, deck;
    std::optional<BurnRateLaw> burnRate;
    DeckOptions flags;
    std::string ownIngredients;  // the own file named; empty: the default
    std::string fault;
};

Command Parse(const std::vector<std::string>& arguments)
{
    Command command;
    bool options = true;
    for (std::size_t k = 0; k < arguments.size() && command.fault.empty(); ++k) {
        const std::string& argument = arguments[k];
        auto value = [&]() -> std::string { return k + 1 < arguments.size() ? arguments[++k] : std::string(); };
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--openmotor") {
            command.out = value();
            if (command.out.empty())
                command.fault = "--openmotor needs the motor file to write";
        } else if (options && argument == "--burn-rate") {
            command.burnRate = BurnRateOf(value());
            if (!command.burnRate)
                command.fault = "--burn-rate needs A:N, A in mm/s at 1 MPa (above 0) and N the exponent";
        } else if (options && argument == "--own-ingredients") {
            command.ownIngredients = value();
            if (command.ownIngredients.empty())
                command.fault = "--own-ingredients needs a file";
        } else if (options && TakeDeckOptionFlag(arguments, k, command.flags, command.fault)) {
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            command.fault = "unknown option " + argument + " with --openmotor";
        } else if (command.deck.empty()) {
            command.deck = argument;
        } else {
            command.fault = "--openmotor takes one deck";
        }
    }
    if (command.fault.empty() && !command.burnRate)
        command.fault = "--openmotor needs --burn-rate A:N (A in mm/s at 1 MPa, N the exponent)";
    if (command.fault.empty() && command.deck.empty())
        command.fault = "--openmotor needs the deck to export";
    return command;
}

}  // namespace

bool TakeDeckOptionFlag(const std::vector<std::string>& arguments, std::size_t& k, DeckOptions& flags,
                        std::string& fault)
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (arguments[k] != key.flag)
            continue;
        if (k + 1 >= arguments.size()) {
            fault = std::string(key.flag) + " needs a value: " + key.range;
            return true;
        }
        const std::string& text = arguments[++k];
        std::string refusal;
        std::optional<double>& slot = flags.*key.value;
        slot = ParseDeckOptionValue(key, text, refusal);
        if (!slot)
            fault = std::string(key.flag) + " " + text + ": not " + key.range;
        return true;
    }
    return false;
}

int RunOpenMotorCommand(const std::vector<std::string>& arguments, std::FILE* errors)
{
    const Command command = Parse(arguments);
    if (!command.fault.empty()) {
        std::fprintf(errors, "tharsel: %s\n(tharsel --help tells how it is used)\n", command.fault.c_str());
        return kEngineNoCase;
    }
    std::string failure;
    const std::optional<EngineData> data = LoadWorkingDirectoryData(failure, command.ownIngredients);
    if (!data) {
        std::fprintf(errors, "tharsel: %s\n", failure.c_str());
        return kEngineNoCase;
    }
    const OpenMotorExport result = ExportOpenMotor(*data, command.deck, *command.burnRate, command.flags, command.out);
    for (const std::string& message : result.messages)
        std::fprintf(errors, "tharsel: %s\n", message.c_str());
    return result.status;
}
