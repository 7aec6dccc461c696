#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "DeckOptions.h"

// The flags of the inputs beyond the deck (--nozzle-half-angle DEG,
// --throat-diameter MM, --particle-diameter UM, --combustion-efficiency X):
// when ARGUMENTS[k] is one, takes its value into FLAGS, moves K onto the
// value and returns true; a missing or refused value sets FAULT.
bool TakeDeckOptionFlag(const std::vector<std::string>& arguments, std::size_t& k, DeckOptions& flags,
                        std::string& fault);

// tharsel --openmotor OUT.ric --burn-rate A:N [nozzle flags] DECK: the deck
// computed with its side file (the flags overriding it), written as an
// openMotor motor file (OpenMotorExport.h); the data files of setup.kal in
// the current directory, or the installed ones.  Runs left out and cautions
// go to `errors`.  Status 0: written from every run; 1: written without the
// runs that failed, or no run computed; 2: wrong arguments, an unusable deck,
// side file or data file, or a value openMotor would not take.
int RunOpenMotorCommand(const std::vector<std::string>& arguments, std::FILE* errors);
