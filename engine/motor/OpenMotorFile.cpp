#include "OpenMotorFile.h"

#include <charconv>
#include <cmath>

namespace {

// openMotor's largest pressure, Pa (the range of its pressure properties).
constexpr double kLargestPressure = 7e7;
constexpr double kPascalPerMegapascal = 1e6;
constexpr double kMetresPerMillimetre = 1e-3;
constexpr double kSmallestGamma = 1.0 + 1e-6;
constexpr double kLargestGamma = 10.0;

// A float as PyYAML writes and reads one: the shortest exact digits, always
// with a decimal point, an exponent with its sign ("2.5e-05"); a number
// without a point would be read back as an integer or, with an exponent, as
// a string.
std::string YamlFloat(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos)
        return text;
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text + ".0";
    return text.insert(e, ".0");
}

// A single-quoted YAML string of printable ASCII: anything else becomes "?",
// so that a title in another encoding never makes the file unreadable.
std::string YamlString(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "''";
        else if (c >= ' ' && c <= '~')
            quoted += c;
        else
            quoted += '?';
    }
    return quoted + "'";
}

// openMotor's own checks on a value: it keeps its default for one outside.
struct Bound {
    const char* what;
    double low, high;
};

std::string OutOfBounds(const Bound& bound, double value)
{
    if (std::isfinite(value) && value >= bound.low && value <= bound.high)
        return "";
    return std::string(bound.what) + " " + YamlFloat(value) + " is outside what openMotor takes (" +
           YamlFloat(bound.low) + " to " + YamlFloat(bound.high) + ")";
}

double Gamma(double k)
{
    return std::sqrt(k) * std::pow(2.0 / (k + 1.0), (k + 1.0) / (2.0 * (k - 1.0)));
}

// openMotor's default configuration of a new motor (its preferences'
// "general" section), in the order it writes them.
const char* const kConfiguration =
    "  config:\n"
    "    ambPressure: 101325.0\n"
    "    burnoutThrustThres: 0.1\n"
    "    burnoutWebThres: 2.5400050800101604e-05\n"
    "    mapDim: 750\n"
    "    maxMassFlux: 1406.4697609001405\n"
    "    maxPressure: 10342500.0\n"
    "    minPortThroat: 2.0\n"
    "    timestep: 0.03\n";

// "type" and "version" as openMotor 0.5 writes them (an enumeration member
// and a tuple): its loader compares them as such.
const char* const kTypeAndVersion =
    "type: !!python/object/apply:builtins.getattr\n"
    "- !!python/name:uilib.fileIO.fileTypes ''\n"
    "- MOTOR\n"
    "version: !!python/tuple\n"
    "- 0\n"
    "- 5\n"
    "- 0\n";

std::string NozzleText(const std::optional<OpenMotorNozzle>& nozzle, std::string& problem)
{
    const OpenMotorNozzle n = nozzle.value_or(OpenMotorNozzle{0.0, 0.0, 0.0, 0.0});
    for (const auto& [bound, value] : {std::pair{Bound{"the throat diameter, m,", 0.0, 0.5}, n.throatDiameterM},
                                       std::pair{Bound{"the exit diameter, m,", 0.0, 1.0}, n.exitDiameterM},
                                       std::pair{Bound{"the divergence half-angle", 0.0, 90.0}, n.divergenceHalfAngleDeg},
                                       std::pair{Bound{"the nozzle efficiency", 0.0, 2.0}, n.efficiency}}) {
        if (problem.empty())
            problem = OutOfBounds(bound, value);
    }
    return "  nozzle:\n"
           "    convAngle: 0.0\n"
           "    divAngle: " + YamlFloat(n.divergenceHalfAngleDeg) + "\n"
           "    efficiency: " + YamlFloat(n.efficiency) + "\n"
           "    erosionCoeff: 0.0\n"
           "    exit: " + YamlFloat(n.exitDiameterM) + "\n"
           "    slagCoeff: 0.0\n"
           "    throat: " + YamlFloat(n.throatDiameterM) + "\n"
           "    throatLength: 0.0\n";
}

std::string TabText(double a, double n, double k, double t, double m, const PressureRange& range)
{
    return "    - a: " + YamlFloat(a) + "\n"
           "      k: " + YamlFloat(k) + "\n"
           "      m: " + YamlFloat(m) + "\n"
           "      maxPressure: " + YamlFloat(range.high) + "\n"
           "      minPressure: " + YamlFloat(range.low) + "\n"
           "      n: " + YamlFloat(n) + "\n"
           "      t: " + YamlFloat(t) + "\n";
}

std::string PropellantText(const OpenMotorMotor& motor, std::string& problem)
{
    const double a = OpenMotorBurnRateCoefficient(motor.burnRate);
    const double n = motor.burnRate.exponent;
    problem = OutOfBounds({"the burn-rate exponent", -0.99, 0.99}, n);
    if (problem.empty())
        problem = OutOfBounds({"the burn-rate coefficient, m/(s Pa^n),", 1e-8, 2.0}, a);
    if (problem.empty())
        problem = OutOfBounds({"the density, kg/m3,", 1.0, 10000.0}, motor.densityKgM3);
    std::vector<double> pressures;
    for (const OpenMotorRun& run : motor.runs)
        pressures.push_back(run.chamberPressurePa);
    const std::vector<PressureRange> ranges = PressureRanges(pressures);
    std::string tabs;
    for (std::size_t r = 0; r < motor.runs.size(); ++r) {
        const OpenMotorRun& run = motor.runs[r];
        if (problem.empty())
            problem = OutOfBounds({"the chamber pressure, Pa,", 0.0, kLargestPressure}, run.chamberPressurePa);
        if (problem.empty())
            problem = OutOfBounds({"the combustion temperature, K,", 1.0, 10000.0}, run.chamberTemperature);
        if (problem.empty())
            problem = OutOfBounds({"the exhaust molar mass, g/mol,", 1e-6, 100.0}, run.molarMass);
        const std::optional<double> k = CstarMatchingGamma(run.chamberTemperature, run.molarMass, run.cstar);
        if (problem.empty() && !k)
            problem = "no ratio of specific heats openMotor takes gives c* " + YamlFloat(run.cstar) +
                      " m/s at " + YamlFloat(run.chamberTemperature) + " K and " + YamlFloat(run.molarMass) + " g/mol";
        tabs += TabText(a, n, k.value_or(0.0), run.chamberTemperature, run.molarMass, ranges[r]);
    }
    return "  propellant:\n"
           "    density: " + YamlFloat(motor.densityKgM3) + "\n"
           "    name: " + YamlString(motor.propellantName) + "\n"
           "    tabs:\n" + tabs;
}

}  // namespace

double OpenMotorCstar(double temperature, double molarMass, double gamma)
{
    return std::sqrt(kOpenMotorGasConstant / molarMass * temperature) / Gamma(gamma);
}

std::optional<double> CstarMatchingGamma(double temperature, double molarMass, double cstar)
{
    if (!(temperature > 0.0 && molarMass > 0.0 && cstar > 0.0))
        return std::nullopt;
    // c* falls as k rises (Gamma(k) rises): bisect for the k of our c*.
    const double target = std::sqrt(kOpenMotorGasConstant / molarMass * temperature) / cstar;
    double low = kSmallestGamma, high = kLargestGamma;
    if (target < Gamma(low) || target > Gamma(high))
        return std::nullopt;
    for (int step = 0; step < 200 && high - low > 1e-15; ++step) {
        const double middle = 0.5 * (low + high);
        (Gamma(middle) < target ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

double OpenMotorBurnRateCoefficient(const BurnRateLaw& law)
{
    return law.coefficientMmPerS * kMetresPerMillimetre / std::pow(kPascalPerMegapascal, law.exponent);
}

std::vector<PressureRange> PressureRanges(const std::vector<double>& chamberPressuresPa)
{
    std::vector<PressureRange> ranges(chamberPressuresPa.size());
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        ranges[r].low = r == 0 ? 0.0 : std::sqrt(chamberPressuresPa[r - 1] * chamberPressuresPa[r]);
        ranges[r].high = r + 1 == ranges.size() ? kLargestPressure
                                                : std::sqrt(chamberPressuresPa[r] * chamberPressuresPa[r + 1]);
    }
    return ranges;
}

OpenMotorWriting FormatOpenMotorFile(const OpenMotorMotor& motor)
{
    OpenMotorWriting writing;
    if (motor.runs.empty()) {
        writing.problem = "no run to take the propellant's properties from";
        return writing;
    }
    for (std::size_t r = 1; r < motor.runs.size(); ++r) {
        if (!(motor.runs[r].chamberPressurePa > motor.runs[r - 1].chamberPressurePa)) {
            writing.problem = "the runs must be in ascending chamber pressure, each at its own";
            return writing;
        }
    }
    std::string nozzleProblem;
    const std::string nozzle = NozzleText(motor.nozzle, nozzleProblem);
    const std::string propellant = PropellantText(motor, writing.problem);
    if (writing.problem.empty())
        writing.problem = nozzleProblem;
    if (!writing.problem.empty())
        return writing;
    writing.text = "data:\n" + std::string(kConfiguration) + "  grains: []\n" + nozzle + propellant + kTypeAndVersion;
    return writing;
}
