#pragma once

// Conversions of the units the deck and the report use.
inline constexpr double kBarPerPsi = 0.0689475729;
inline constexpr double kBarPerAtm = 1.01325;
inline constexpr double kPsiPerAtm = kBarPerAtm / kBarPerPsi;
inline constexpr double kStandardGravity = 9.80665;  // m/s2, N s/kg per lbf s/lbm
inline constexpr double kMetrePerFoot = 0.3048;
