#pragma once

#include <cstddef>
#include <vector>

#include "ChemicalSystem.h"
#include "LinearSystem.h"

// The part of the equations that the iteration and the derivatives share:
// the coefficients of pi_i, dn_c and dln n in the element rows, of pi_i in
// the condensed rows and in the gas-mole row.  Unknowns and rows are ordered
// elements, condensed species, gas moles.  Only the listed gases are summed;
// `gasElements` holds their sums a_ij n_j, which the caller has made anyway.
// Out of line: built into the Newton step and the derivatives both, it saves
// instructions but costs a case 2 % more time (the larger code).
void AssembleComposition(const ChemicalSystem& s, const GasTerms& terms, const std::vector<std::size_t>& gases,
                         const double* gasMoles, const double* gasElements, const std::vector<std::size_t>& cond,
                         LinearSystem& ls);

// Elements that condensed phases alone carry, their gases all far below the
// floor (oxygen and aluminium only in an inert alumina), leave their rows
// alike but for traces some 1e-26 in size: the equations are singular to
// working precision, though consistent, and their potentials apart matter
// to those traces only.  A small term on the diagonals of such rows picks
// the step that leaves those potentials' difference alone.  Where the
// unknowns are the potentials themselves (the Newton step), the same term
// times the last potentials goes to the right-hand side, so that it vanishes
// at convergence: on its own it moved the balance of such an element by
// 1e-10 of its potential (chromium in an oxide alone, 1.7e-6 of its amount:
// never converged).  `alsoRows` marks rows that take the term whatever their
// diagonal.  True when any row took one: only then is solving again of use.
bool RegulariseElements(LinearSystem& ls, std::size_t elements, const std::vector<double>* potentials = nullptr,
                        const std::vector<char>* alsoRows = nullptr);

// The elements whose atoms stand in one ratio in every one of `species`:
// their rows of the equations are alike (lithium and chlorine where LiCl,
// Li2Cl2 and liquid LiCl hold them and their other gases are traces).
std::vector<char> AlikeElements(const ChemicalSystem& s, const std::vector<std::size_t>& species);
