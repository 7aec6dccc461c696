#pragma once

#include <string>
#include <vector>

#include "ChemicalSystem.h"
#include "Equilibrium.h"

// The covolume of a gun's or a gas generator's products for the Noble-Abel
// equation of state, P (V - eta) = n R T, from the virial equation of the
// gases: P V = n R T (1 + n B / V + ...), whose first order Noble-Abel
// shares when eta = n B(T), B the mixture's second virial coefficient.
//
// Each gas's B(T) is the Lennard-Jones (12-6) potential's (Hirschfelder,
// Curtiss & Bird, Molecular Theory of Gases and Liquids, 1954, eq. 3.6-3):
//   B = (2/3) pi N_A sigma^3 B*(T*),  T* = k T / epsilon,
//   B*(T*) = 3 int_0^inf (1 - exp(-4 (x^-12 - x^-6) / T*)) x^2 dx,
// the mixture's B = sum_i sum_j x_i x_j B_ij, with sigma_ij the mean of the
// two diameters and epsilon_ij the geometric mean of the two wells
// (Lorentz-Berthelot).  The potentials' sigma and epsilon/k are those of
// the transport database of CHEMKIN (Kee et al., Sandia report
// SAND86-8246, 1986) as GRI-Mech 3.0 gives them (gri30_tran.dat, 1999).
// Gases without a potential there (traces in the products of C, H, N and O
// propellants) are counted with the mean B of those with one.

// Where the covolume comes from, in words for the report and the docs.
inline constexpr const char* kCovolumeSource =
    "Noble-Abel covolume eta = n B(T), B the second virial coefficient of the gases: "
    "Lennard-Jones (12-6) potentials (Hirschfelder, Curtiss & Bird 1954) with the "
    "parameters of the CHEMKIN transport database (Kee et al., SAND86-8246, 1986; "
    "GRI-Mech 3.0's gri30_tran.dat), Lorentz-Berthelot mixing";

// A gas's Lennard-Jones potential: its well depth over Boltzmann's constant
// and its collision diameter.
struct LennardJones {
    double wellDepth = 0.0;  // epsilon / k, K
    double diameter = 0.0;   // sigma, Angstrom
};

// The potential of a gas of the thermochemical data by its name ("CO2",
// "H2O", "Ar"); false when the table has none.
bool LennardJonesOf(const std::string& speciesName, LennardJones& potential);

// The reduced second virial coefficient B*(T*) of the 12-6 potential.
double ReducedSecondVirial(double reducedTemperature);

// The second virial coefficient (cm3/mol) of two gases' pair at T (K).
double SecondVirial(const LennardJones& a, const LennardJones& b, double temperature);

struct CovolumeResult {
    double secondVirial = 0.0;  // cm3 per mole of gas, the mixture's
    double covolume = 0.0;      // cm3 per gram of the charge: n B
    double covered = 0.0;       // the part of the gas moles with a potential in the table
};

// The covolume of the gases of a composition (moles per gram) at its
// temperature.
CovolumeResult CovolumeOf(const ChemicalSystem& system, const Composition& composition);
