#pragma once

// The published models of what a real solid motor loses against the ideal
// (shifting-equilibrium) specific impulse.  Each returns a fraction of the
// ideal Isp, each in the units of its source.  engine/README.md states the
// formulas, their sources and where they hold.

inline constexpr double kMillimetresPerInch = 25.4;

// Nozzle divergence: the axial fraction of the momentum of a uniform source
// flow leaving a cone of half-angle alpha, lambda = (1 + cos alpha) / 2
// (Malina, 1940; Sutton & Biblarz, Rocket Propulsion Elements, eq. 3-34 and
// Table 3-3).  The loss is 1 - lambda.  A bell nozzle is entered as the cone
// of the same divergence loss.
double DivergenceLoss(double halfAngleDeg);

// Two-phase flow: the particles' velocity and thermal lag, as the Solid
// Performance Program correlates its two-phase nozzle computations (Coats,
// Levine, Nickerson et al., "A Computer Program for the Prediction of Solid
// Propellant Rocket Motor Performance", AFRPL-TR-75-36, 1975):
//   loss % = C3 xi^C4 D^C5 / (Pc^0.15 eps^0.08 Dt^C6)
// xi: condensed phase, gram-moles per 100 g of propellant; D: particle
// diameter, micrometres; Pc: chamber pressure, psia; eps: expansion area
// ratio; Dt: throat diameter, inches.  The constants by the source's table.
struct TwoPhaseConditions {
    double condensedMolesPer100g = 0.0;
    double particleDiameterUm = 0.0;
    double chamberPsia = 0.0;
    double areaRatio = 0.0;
    double throatDiameterIn = 0.0;
};
double TwoPhaseFlowLoss(const TwoPhaseConditions& conditions);

// The constants of that table.
struct TwoPhaseConstants {
    double c3, c4, c5, c6;
};
TwoPhaseConstants TwoPhaseConstantsFor(double condensedMolesPer100g, double particleDiameterUm,
                                       double throatDiameterIn);

// Boundary layer: the viscous and heat losses at the nozzle wall, the same
// program's correlation in its steady (long-burn) form:
//   loss % = C1 Pc^0.8 / Dt^0.2 (1 + 0.016 (eps - 9)),  C1 = 0.00365
// (ordinary nozzles).  The source's transient factor, 1 + 2 exp(-C2 Pc^0.8
// t / Dt^0.2), which raises the loss of burns under about 4 s, is left at 1.
double BoundaryLayerLoss(double chamberPsia, double throatDiameterIn, double areaRatio);
inline constexpr double kBoundaryLayerC1 = 0.00365;

// Finite-rate chemistry: the same program's kinetics loss, a third of the
// gap between frozen and shifting Isp, lessened above 200 psia:
//   loss % = 33.3 (1 - Isp_frozen / Isp_shifting) min(1, 200 / Pc)
double KineticsLoss(double frozenIsp, double shiftingIsp, double chamberPsia);

// The aluminium oxide particles' mass-mean diameter, micrometres, from the
// throat diameter in inches (Hermsen, "Aluminum Oxide Particle Size for Solid
// Rocket Motor Performance Prediction", J. Spacecraft and Rockets 18(6),
// 1981): D = 3.6304 Dt^0.2932, the correlation at the long residence times of
// motor chambers.
double AluminaParticleDiameter(double throatDiameterIn);
