#pragma once

// The solver's tolerances, iteration limits and temperature bounds, with
// their defaults in this one place.  The equilibrium and the expansion take
// them as an argument; the defaults are what the engine runs with.
struct EngineOptions {
    // The equilibrium (Gibbs minimisation).
    double convergence = 0.5e-5;            // on n_j |dln n_j| / total moles
    double temperatureConvergence = 1.0e-4; // on |dln T|
    double elementBalance = 1e-6;           // relative to each element's amount (at least 1e-9 of the largest)
    double traceGasFraction = 1e-10;        // n_j/n under which a gas is held out of the iteration (0: never)
    double traceGasReturn = 1e-9;           // n_j/n over which a held-out gas is brought back at convergence
    int maxIterations = 300;                // Newton steps for one set of condensed species
    int maxRounds = 80;                     // changes of that set
    int stuckIterations = 40;               // steps before a condensed species is brought in
    int earlyInsertIterations = 4;          // steps after which a strongly wanted one is brought in
    double earlyInsertMargin = 5.0;         // how far it must lower G/RT (per mole) to be
    int mostRemovals = 3;                   // a phase thrown out this often stays out
    int mostReadmissions = 3;               // phases left out for good brought back, at most, before a state is accepted
    double rangeTolerance = 0.5;            // K a condensed phase is used past its range
    double lowestTemperature = 200.0;       // K, where the gas fits start
    double highestTemperature = 20000.0;    // K
    double topOfData = 6000.0;              // K, where NASA's condensed fits end
    double startTemperature = 3800.0;       // K, the first estimate without a start
    bool linearStart = true;                // without a start, the gases from a linear programme (else equal amounts)
    double seedTemperatures[4] = {3000.0, 2000.0, 1000.0, 4500.0};  // K, fixed-T starts after a failure

    // The expansion.
    int throatIterations = 40;              // secant steps towards u = a
    double throatTolerance = 1e-9;          // on (u^2 - a^2) / a^2
    double throatKinkWindow = 50.0;         // K from a condensed phase's range end: the throat is searched for there
    int throatSamples = 4;                  // points either side of it where the flux is compared
    int throatPathSamples = 8;              // points from the chamber to the throat compared where a phase comes or goes
    double throatSampleStep = 0.05;         // ln P between those points
    double throatBracketStep = 0.02;        // ln P, first step of the search for the flux's maximum
    int throatSearchSteps = 80;             // steps of that search
    double throatSearchTolerance = 2e-7;    // ln P width where it stops: within it two searches agree to 1e-6
    int marchSteps[3] = {4, 16, 64};        // pressure steps along an isentrope one solution missed
    int areaIterations = 40;                // secant steps to an area ratio
    double areaTolerance = 1e-8;            // on ln(A/At)
    int frozenIterations = 100;             // steps to a frozen isentrope's temperature (halvings of a bracket among them)
    double frozenTolerance = 1e-10;         // on dln T
    double leastGasMoles = 1e-4;            // mol/g; fewer is no working fluid (M > 10 kg/mol)
};
