// Decks from Python as from the command line: a deck's text computed in
// process (its outputs as texts), the program's run in a folder, and a batch
// of deck files.

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "Bindings.h"

namespace tharselpy {

namespace {

// What the program would tell on standard error, and its exit status.
struct CommandRun {
    tharsel::RunStatus status = tharsel::RunStatus::NoCase;
    std::string errors;
};

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A command of the program with its standard error caught in a temporary
// file, the GIL released while it computes.
template <class Command>
CommandRun Caught(Command command)
{
    const std::unique_ptr<std::FILE, CloseFile> errors(std::tmpfile());
    if (!errors)
        throw std::runtime_error("no temporary file for the engine's messages");
    CommandRun run;
    {
        py::gil_scoped_release release;
        run.status = command(errors.get());
    }
    std::rewind(errors.get());
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, errors.get())) > 0;)
        run.errors.append(buffer, n);
    return run;
}

}  // namespace

void BindDeck(py::module_& module)
{
    py::enum_<tharsel::RunStatus>(module, "RunStatus", "How a deck's runs went, as the program's exit status.")
        .value("AllRuns", tharsel::RunStatus::AllRuns, "0: every run of the deck computed")
        .value("SomeRunsFailed", tharsel::RunStatus::SomeRunsFailed, "1: the others still computed and reported")
        .value("NoCase", tharsel::RunStatus::NoCase, "2: the setup, the deck or a data file could not be used");

    py::class_<tharsel::DeckOutputs>(module, "DeckOutputs", "What the program writes and tells for one deck.")
        .def_readonly("status", &tharsel::DeckOutputs::status, "RunStatus; int(status) is the exit status.")
        .def_readonly("case_name", &tharsel::DeckOutputs::caseName, "The report is \"<case_name>.out\".")
        .def_readonly("report", &tharsel::DeckOutputs::report, "The report, \"<case>.out\".")
        .def_readonly("results", &tharsel::DeckOutputs::results, "The results file (CSV, a line per run).")
        .def_readonly("case_table", &tharsel::DeckOutputs::caseTable, "\"<case>.csv\".")
        .def_readonly("species_table", &tharsel::DeckOutputs::speciesTable, "\"<case>-species.csv\".")
        .def_readonly("vessel_table", &tharsel::DeckOutputs::vesselTable,
                      "\"<case>-vessel.csv\" with a closed vessel (NozzleInputs.vessel_loading_density_g_cm3); "
                      "else empty.")
        .def_readonly("messages", &tharsel::DeckOutputs::messages, "Told on standard error, in order.");

    py::class_<CommandRun>(module, "CommandRun", "A run of the program's command: its status and what it told.")
        .def_readonly("status", &CommandRun::status, "RunStatus; int(status) is the exit status.")
        .def_readonly("errors", &CommandRun::errors, "What the program tells on standard error.");

    module.def(
        "run_deck",
        [](const tharsel::Data& data, const std::string& deck, const std::string& name,
           const std::optional<tharsel::NozzleInputs>& nozzle) {
            py::gil_scoped_release release;
            return tharsel::RunDeck(data, deck, name, nozzle.value_or(tharsel::NozzleInputs{}));
        },
        py::arg("data"), py::arg("deck"), py::arg("name") = "input.dat", py::arg("nozzle") = py::none(),
        R"doc(A deck's text computed as the command line computes it, in process.

Returns DeckOutputs: the report, results file and case tables as texts,
byte for byte what the program writes for this deck with these data; nothing
is written.  name: how messages name the deck.  nozzle: NozzleInputs, the
inputs its side file would give.)doc");

    module.def(
        "run_directory",
        [](const std::string& directory, const std::optional<tharsel::NozzleInputs>& nozzle) {
            return Caught([&](std::FILE* errors) {
                return tharsel::RunWorkingDirectory(directory, errors, nozzle.value_or(tharsel::NozzleInputs{}));
            });
        },
        py::arg("directory") = ".", py::arg("nozzle") = py::none(),
        R"doc(The program run in a folder, as `tharsel` started there: its setup.kal (or
the installed data), input.dat and its side file input.opt read, the report
"<case>.out" and the results file written.  nozzle: NozzleInputs over the
side file's, as the command line's flags.  Returns a CommandRun.)doc");

    module.def(
        "run_decks",
        [](const std::vector<std::string>& decks, unsigned jobs, const std::optional<tharsel::NozzleInputs>& nozzle) {
            return Caught([&](std::FILE* errors) {
                return tharsel::RunDeckFiles(decks, jobs, errors, nozzle.value_or(tharsel::NozzleInputs{}));
            });
        },
        py::arg("decks"), py::kw_only(), py::arg("jobs") = 0, py::arg("nozzle") = py::none(),
        R"doc(Deck files computed as `tharsel --jobs N DECK...` computes them: each as
input.dat alone, with the data of setup.kal in the current folder read once,
on `jobs` threads (0: one per core).  Each report goes beside its deck, its
results to the deck's path with .results.csv.  Returns a CommandRun.)doc");
}

}  // namespace tharselpy
