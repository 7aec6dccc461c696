#pragma once

#include <optional>
#include <string>
#include <vector>

// A motor file of openMotor 0.5 (".ric"): YAML with "version", "type" and
// "data", laid out as openMotor itself saves one, holding a propellant made
// of our results, a nozzle when the delivered-performance inputs give one,
// openMotor's default configuration and no grain.  openMotor adds a loaded
// motor's propellant to its library.
//
// openMotor's propellant model: over each pressure range ("tab") a
// burn-rate law r = a P^n (SI), a combustion temperature t, an exhaust molar
// mass m and one ratio of specific heats k.  It takes k in two places: the
// characteristic velocity c* = sqrt(k R t / m) / (k sqrt((2/(k+1))^((k+1)/(k-1)))),
// which sets the chamber pressure from the burning area (P = (Kn rho a c*)^(1/(1-n))),
// and the thrust coefficient of its nozzle.  We write for each run the chamber
// temperature, the chamber's molar mass (mass per mole of gas, condensed
// products included) and the k that makes openMotor's c* equal ours
// (shifting equilibrium), so that the pressures it simulates are the ones
// our c* gives; engine/README.md says why.

// The user's burn-rate law, r = A (P / 1 MPa)^N, A in mm/s.
struct BurnRateLaw {
    double coefficientMmPerS = 0.0;
    double exponent = 0.0;
};

// One run of the deck, as openMotor takes it.
struct OpenMotorRun {
    double chamberPressurePa = 0.0;
    double chamberTemperature = 0.0;  // K
    double molarMass = 0.0;           // g/mol
    double cstar = 0.0;               // m/s, shifting equilibrium
};

struct OpenMotorNozzle {
    double throatDiameterM = 0.0;
    double exitDiameterM = 0.0;
    double divergenceHalfAngleDeg = 0.0;
    double efficiency = 1.0;  // multiplies openMotor's thrust coefficient
};

struct OpenMotorMotor {
    std::string propellantName;
    double densityKgM3 = 0.0;
    BurnRateLaw burnRate;
    std::vector<OpenMotorRun> runs;          // one pressure range each
    std::optional<OpenMotorNozzle> nozzle;   // none: openMotor's empty nozzle
};

// openMotor's gas constant, J/(kmol K), which its c* takes.
inline constexpr double kOpenMotorGasConstant = 8314.462618;

// The ratio of specific heats k for which openMotor's c* of temperature T
// (K) and molar mass M (g/mol) is CSTAR (m/s); nothing when none of the k
// openMotor accepts (1.000001 to 10) gives it.
std::optional<double> CstarMatchingGamma(double temperature, double molarMass, double cstar);

// openMotor's c* of T, M and k, as its propellant computes it.
double OpenMotorCstar(double temperature, double molarMass, double gamma);

// The burn-rate coefficient openMotor holds, m/(s Pa^n).
double OpenMotorBurnRateCoefficient(const BurnRateLaw& law);

// The pressure ranges: one per run, split at the geometric mean of
// neighbouring chamber pressures, the first from 0 and the last to 70 MPa
// (openMotor's largest pressure), so that every pressure openMotor meets
// takes the nearest run's properties.
struct PressureRange {
    double low = 0.0, high = 0.0;  // Pa
};
std::vector<PressureRange> PressureRanges(const std::vector<double>& chamberPressuresPa);

struct OpenMotorWriting {
    std::string text;     // the file, when problem is empty
    std::string problem;  // why it cannot be written: a value openMotor would not take
};

// The file of MOTOR.  Runs must be in ascending chamber pressure, each at a
// different one.  Every value is checked against the range openMotor
// accepts, as openMotor would keep its default in silence for one outside.
OpenMotorWriting FormatOpenMotorFile(const OpenMotorMotor& motor);
