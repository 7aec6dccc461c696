#pragma once

#include <string>
#include <vector>

#include "CaseRun.h"

// The case's results as tables for spreadsheets and the results window,
// beside its report "<case>.out":
//   "<case>.csv"          one row per run: the run, its status, the inputs
//                         (pressures, each component's mass) and every figure
//                         of the chamber, throat and exit, shifting and frozen,
//                         then the delivered Isp and its efficiency (empty
//                         without nozzle inputs) and the closed vessel's
//                         figures (empty without a loading density);
//   "<case>-species.csv"  one row per run and species: the mole fraction at
//                         the chamber, throat and exit (shifting equilibrium),
//                         condensed species marked.
// Units are in the column names; numbers in the C locale whatever the
// process's locale; one header line; an empty field where a run has no value.

// The run table and the species table as text.
std::string FormatCaseCsv(const CaseOutcome& outcome);
std::string FormatSpeciesCsv(const CaseOutcome& outcome);

// The same, or without a case (none computed) their headers alone, so that
// no table of an earlier Run stays beside a new report.
std::string CaseCsvText(const CaseOutcome* outcome);
std::string SpeciesCsvText(const CaseOutcome* outcome);

// "dir/demo.out" gives "dir/demo.csv" and "dir/demo-species.csv".
std::string CaseCsvPath(const std::string& reportPath);
std::string SpeciesCsvPath(const std::string& reportPath);

// Writes both tables' texts beside REPORTPATH once the report is there (a
// report that could not be written gets no tables).  The problems, in
// words; empty when all went well.
std::vector<std::string> WriteCaseCsvFiles(const std::string& caseTable, const std::string& speciesTable,
                                           const std::string& reportPath);
