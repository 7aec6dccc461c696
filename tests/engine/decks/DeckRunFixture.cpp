#include "DeckRunFixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InputDeck.h"
#include "ShippedData.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines = SplitAt(text, '\n');
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line) { return SplitAt(line, ','); }

std::vector<double> NumbersOf(const std::string& line)
{
    std::vector<double> numbers;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0')
            numbers.push_back(value);
    }
    return numbers;
}

std::vector<std::string> ReportSection(const std::string& report, const std::string& heading)
{
    std::vector<std::string> section;
    bool in = false;
    for (const std::string& line : SplitLines(report)) {
        if (line.starts_with(heading))
            in = true;
        else if (in && line.empty())
            break;
        if (in && !line.starts_with("THARSEL") && !line.starts_with("====="))
            section.push_back(line);
    }
    return section;
}

std::string LineOf(const std::vector<std::string>& section, const std::string& label)
{
    for (const std::string& line : section) {
        if (line.starts_with("  " + label))
            return line;
    }
    return "";
}

std::string Field(const std::string& csv, int row, const std::string& column)
{
    const std::vector<std::string> lines = SplitLines(csv);
    const std::vector<std::string> header = SplitFields(lines.at(0));
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (header[k] == column)
            return SplitFields(lines.at(static_cast<std::size_t>(row))).at(k);
    }
    return "no column " + column;
}

int RunProgram(const std::string& arguments, const fs::path& dir, std::string& output)
{
    const std::string command =
        "cd '" + dir.string() + "' && '" + std::string(THARSEL_PROGRAM) + "' " + arguments + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    output = ReadTextFile((dir / "out.txt").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DeckRunFixture::SetUp()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::path(testing::TempDir()) / (m_prefix + std::string(info->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_database = DataPath("kalcoded.daf");
    m_thermo = DataPath("jannaf.daf");
}

void DeckRunFixture::TearDown() { fs::remove_all(m_dir); }

void DeckRunFixture::SetCase(const std::string& caseFile, const std::string& title, const std::vector<int>& ids,
                             const std::vector<double>& weights)
{
    m_record.m_caseFile = caseFile;
    m_record.m_caseTitle = title;
    m_record.m_componentCount = static_cast<int>(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
        m_record.m_ingredientId[k] = ids[k];
        m_record.m_ingredientWeight[k] = weights[k];
    }
    m_record.m_initialTemperature = 298.15;
    CopyCaseToRunTable(m_record, m_table);
    m_table.runCount = 1;
}

void DeckRunFixture::AddRun(double chamber, double exhaust, std::vector<double> masses)
{
    const int r = m_table.runCount++;
    m_table.chamberPressure[r] = chamber;
    m_table.exhaustPressure[r] = exhaust;
    for (std::size_t k = 0; k < masses.size(); ++k)
        m_table.mass[k][r] = masses[k];
}

void DeckRunFixture::Write(const std::string& name, const std::string& text)
{
    std::ofstream(m_dir / name, std::ios::binary) << text;
}

std::string DeckRunFixture::Read(const std::string& name) const
{
    return fs::exists(m_dir / name) ? ReadTextFile((m_dir / name).string()) : std::string();
}

void DeckRunFixture::WriteSetup()
{
    Write("setup.kal", "HD\n" + m_database + "\n" + (m_dir / "notused").string() + "\n" + m_thermo + "\n" +
                           (m_dir / "tharsel.out").string() + "\n");
}

int DeckRunFixture::Run(const DeckOptions& flags)
{
    Write("input.dat", FormatInputDeck(m_record, m_table));
    return RunEngineHere(flags);
}

int DeckRunFixture::RunEngineHere(const DeckOptions& flags)
{
    std::FILE* errors = std::tmpfile();
    const int status = RunEngine(m_dir.string(), errors, flags);
    m_errors = ReadWholeStream(errors);
    std::fclose(errors);
    return status;
}
