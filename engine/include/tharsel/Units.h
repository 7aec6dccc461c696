#pragma once

// The figures of this interface are in SI: pressures in Pa, temperatures in
// K, enthalpy in J/kg, entropy and heat capacity in J/(kg K), density in
// kg/m3, velocities in m/s, specific impulse in N s/kg (m/s), molar masses in
// kg/mol, amounts in mol/kg.  These name the units of the deck and the
// report.

namespace tharsel {

inline constexpr double kPascalPerPsi = 6894.75729;
inline constexpr double kPascalPerAtm = 101325.0;
inline constexpr double kPascalPerBar = 1.0e5;
// Standard gravity: N s/kg per lbf s/lbm.
inline constexpr double kStandardGravity = 9.80665;
inline constexpr double kJoulePerCalorie = 4.184;

constexpr double PascalFromPsia(double psia) { return psia * kPascalPerPsi; }
constexpr double PsiaFromPascal(double pascal) { return pascal / kPascalPerPsi; }
constexpr double PascalFromAtm(double atm) { return atm * kPascalPerAtm; }

// Specific impulse: N s/kg (m/s) and lbf s/lbm (seconds).
constexpr double NsPerKgFromLbfSPerLbm(double seconds) { return seconds * kStandardGravity; }
constexpr double LbfSPerLbmFromNsPerKg(double impulse) { return impulse / kStandardGravity; }

// Heat capacity: cal/(g K), as the deck gives the solid's, and J/(kg K).
inline constexpr double kJoulePerKgKPerCalPerGK = 4184.0;
constexpr double JoulePerKgKFromCalPerGK(double cp) { return cp * kJoulePerKgKPerCalPerGK; }
constexpr double CalPerGKFromJoulePerKgK(double cp) { return cp / kJoulePerKgKPerCalPerGK; }

}  // namespace tharsel
