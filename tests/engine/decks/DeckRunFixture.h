#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CaseRecord.h"
#include "Engine.h"
#include "RunTable.h"

// What the tests that run the engine on a working directory share: the
// directory, the case written as input.dat, the run, and readers of the
// report and the results file it leaves.

// A text's lines, without the empty one after its last line break.
std::vector<std::string> SplitLines(const std::string& text);
// A CSV line's fields (the results files quote nothing).
std::vector<std::string> SplitFields(const std::string& line);
// The words of a report line that are numbers whole (a label's "(efficiency
// 0.9800)" is not).
std::vector<double> NumbersOf(const std::string& line);
// A report's section, from the line starting with HEADING to the blank line
// after it, without the page headings inside it.
std::vector<std::string> ReportSection(const std::string& report, const std::string& heading);
// The first line of a section that starts with LABEL (indented as the
// report indents it); empty when there is none.
std::string LineOf(const std::vector<std::string>& section, const std::string& label);
// Row ROW's field of COLUMN in a CSV text.
std::string Field(const std::string& csv, int row, const std::string& column);
// Runs the program with ARGUMENTS in DIR; its exit status (-1 when it did
// not exit) and what it printed.
int RunProgram(const std::string& arguments, const std::filesystem::path& dir, std::string& output);

// A working directory of its own for each test, emptied before and removed
// after, with the shipped data files named by setup.kal and a case the test
// changes before writing its deck.
class DeckRunFixture : public testing::Test {
protected:
    // PREFIX keeps apart the directories of fixtures whose tests share a name
    // (ctest runs them side by side).
    explicit DeckRunFixture(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override;
    void TearDown() override;

    // The case's file name, title and components, in one run at its own
    // pressures.
    void SetCase(const std::string& caseFile, const std::string& title, const std::vector<int>& ids,
                 const std::vector<double>& weights);
    void AddRun(double chamber, double exhaust, std::vector<double> masses);

    void Write(const std::string& name, const std::string& text);
    // The file's text; empty when there is no such file.
    std::string Read(const std::string& name) const;
    // setup.kal naming m_database and m_thermo, results to tharsel.out.
    void WriteSetup();
    // Writes the case as input.dat and runs the engine on the directory.
    int Run(const DeckOptions& flags = {});
    // Runs the engine on the files as they are; its errors in m_errors.
    int RunEngineHere(const DeckOptions& flags = {});

    std::filesystem::path m_dir;
    std::string m_database, m_thermo, m_errors;
    CaseRecord m_record;
    RunTable m_table;

private:
    std::string m_prefix;
};
