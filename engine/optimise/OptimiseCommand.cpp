#include "OptimiseCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "Engine.h"
#include "EngineData.h"
#include "Optimiser.h"

namespace {

std::optional<double> NumberOf(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> IntegerOf(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "N:MIN:MAX".
std::optional<IngredientBounds> BoundsOf(std::string_view text)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> number = IntegerOf(text.substr(0, first));
    const std::optional<double> min = NumberOf(text.substr(first + 1, second - first - 1));
    const std::optional<double> max = NumberOf(text.substr(second + 1));
    if (!number || !min || !max)
        return std::nullopt;
    return IngredientBounds{*number, *min, *max};
}

struct Command {
    OptimiseProblem problem;
    unsigned jobs = 0;
    std::string ownIngredients;  // the own file named; empty: the default
    std::string fault;  // why the arguments cannot be used
};

Command Parse(const std::vector<std::string>& arguments)
{
    Command command;
    OptimiseProblem& problem = command.problem;
    bool objective = false, chamber = false, exit = false;
    for (std::size_t k = 0; k < arguments.size() && command.fault.empty(); ++k) {
        const std::string& option = arguments[k];
        auto value = [&]() -> std::optional<std::string> {
            if (k + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++k];
        };
        auto number = [&]() -> std::optional<double> {
            const std::optional<std::string> text = value();
            return text ? NumberOf(*text) : std::nullopt;
        };
        if (option == "--optimise") {
        } else if (option == "--frozen") {
            problem.frozen = true;
        } else if (option == "--atm") {
            problem.conditions.options.pressureInAtm = true;
        } else if (option == "--objective") {
            const std::optional<std::string> name = value();
            const std::optional<OptimiseObjective> named = name ? ObjectiveNamed(*name) : std::nullopt;
            if (!named)
                command.fault = "the objective is isp, density-isp, cstar or ivac, not " +
                                (name ? "\"" + *name + "\"" : std::string("nothing"));
            else
                problem.objective = *named;
            objective = true;
        } else if (option == "--pc" || option == "--pe") {
            const std::optional<double> pressure = number();
            if (!pressure)
                command.fault = option + " needs a pressure";
            else
                (option == "--pc" ? problem.conditions.chamberPsia : problem.conditions.exitPsia) = *pressure;
            (option == "--pc" ? chamber : exit) = true;
        } else if (option == "--max-tc") {
            const std::optional<double> cap = number();
            if (!cap)
                command.fault = "--max-tc needs a temperature in K";
            else
                problem.maxChamberTemperature = *cap;
        } else if (option == "--ingredient") {
            const std::optional<std::string> text = value();
            const std::optional<IngredientBounds> bounds = text ? BoundsOf(*text) : std::nullopt;
            if (!bounds)
                command.fault = "--ingredient needs N:MIN:MAX (line number, weight percent), not " +
                                (text ? "\"" + *text + "\"" : std::string("nothing"));
            else
                problem.ingredients.push_back(*bounds);
        } else if (option == "--own-ingredients") {
            const std::optional<std::string> path = value();
            if (!path || path->empty())
                command.fault = "--own-ingredients needs a file";
            else
                command.ownIngredients = *path;
        } else if (option == "--jobs" || option == "-j") {
            const std::optional<std::string> text = value();
            const std::optional<int> jobs = text ? IntegerOf(*text) : std::nullopt;
            if (!jobs || *jobs < 1)
                command.fault = "--jobs needs a number of 1 or more";
            else
                command.jobs = static_cast<unsigned>(*jobs);
        } else {
            command.fault = "unknown argument " + option + " with --optimise";
        }
    }
    if (command.fault.empty() && !objective)
        command.fault = "--optimise needs --objective isp|density-isp|cstar|ivac";
    if (command.fault.empty() && (!chamber || !exit))
        command.fault = "--optimise needs the chamber and exhaust pressures, --pc P and --pe P";
    if (command.fault.empty())
        command.fault = ProblemFault(problem, nullptr);
    return command;
}

int Refuse(std::FILE* errors, const std::string& message)
{
    std::fprintf(errors, "tharsel: %s\n(tharsel --help tells how it is used)\n", message.c_str());
    return kEngineNoCase;
}

std::string Fixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

constexpr int kWeightDecimals = 4;

}  // namespace

std::string FormatOptimumCsv(const OptimiseProblem& problem, const OptimiseResult& result)
{
    std::string header = ObjectiveColumn(problem.objective, problem.frozen) + ",chamber_temperature_K";
    for (const IngredientBounds& b : problem.ingredients)
        header += ",ingredient_" + std::to_string(b.ingredient) + "_pct";
    std::string line = Fixed(result.best.objective, 3) + "," + Fixed(result.best.chamberTemperature, 2);
    for (double weight : RoundedWeights(result.best.weights, kWeightDecimals)) {
        line += ',';
        line += Fixed(weight, kWeightDecimals);
    }
    return header + "\n" + line + "\n";
}

int RunOptimiseCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* errors)
{
    const Command command = Parse(arguments);
    if (!command.fault.empty())
        return Refuse(errors, command.fault);
    std::string failure;
    const std::optional<EngineData> data = LoadWorkingDirectoryData(failure, command.ownIngredients);
    if (!data) {
        std::fprintf(errors, "tharsel: %s\n", failure.c_str());
        return kEngineNoCase;
    }
    const std::string fault = ProblemFault(command.problem, &data->Ingredients());
    if (!fault.empty())
        return Refuse(errors, fault);
    OptimiseControl control;
    control.threads = command.jobs;
    const OptimiseResult result = Optimise(*data, command.problem, control);
    if (result.status != OptimiseResult::Status::Found) {
        std::fprintf(errors, "tharsel: %s\n", result.message.c_str());
        return kEngineSomeRunsFailed;
    }
    std::fputs(FormatOptimumCsv(command.problem, result).c_str(), out);
    return kEngineAllRuns;
}
