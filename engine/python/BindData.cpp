// tharsel.Data: the data files read once; the ingredients of the database.

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "Bindings.h"

namespace tharselpy {

namespace {

namespace fs = std::filesystem;

// This module's own file, found by the address of one of its functions.
std::optional<fs::path> ModuleFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFile), &info) == 0 || info.dli_fname == nullptr)
        return std::nullopt;
    return fs::path(info.dli_fname);
}

// The data installed with the module: <prefix>/share/wtharsel/ beside
// <prefix>/lib/python3.X/dist-packages/tharsel.*.so, wherever the prefix was
// moved.  The program's own rule (beside the running program, which is the
// interpreter here, else where the build installs them) comes after.
std::optional<tharsel::DataPaths> DataBesideModule()
{
    const std::optional<fs::path> file = ModuleFile();
    if (!file)
        return std::nullopt;
    const fs::path prefix = file->parent_path().parent_path().parent_path().parent_path();
    const fs::path folder = prefix / "share" / "wtharsel";
    const tharsel::DataPaths paths{(folder / "kalcoded.daf").string(), (folder / "jannaf.daf").string()};
    std::error_code error;
    if (!fs::is_regular_file(paths.ingredients, error) || !fs::is_regular_file(paths.thermo, error))
        return std::nullopt;
    return paths;
}

tharsel::Data InstalledData()
{
    if (const std::optional<tharsel::DataPaths> paths = DataBesideModule())
        return Take(tharsel::Data::Load(*paths));
    return Take(tharsel::Data::LoadInstalled());
}

// A setup file (its paths, relative ones from its folder) or a folder (its
// setup.kal, else its kalcoded.daf and jannaf.daf).  A path that is neither
// is taken as a folder, so that the engine's failure names the file it could
// not read.
tharsel::Data DataAt(const std::string& path)
{
    std::error_code error;
    const fs::path place(path);
    if (place.filename() == "setup.kal") {
        const std::string folder = place.has_parent_path() ? place.parent_path().string() : std::string(".");
        return Take(tharsel::Data::LoadWorkingDirectory(folder));
    }
    if (fs::is_regular_file(place, error))
        throw py::value_error("tharsel.Data: " + path + " is a file; give a folder of data files or a setup.kal");
    if (fs::exists(place / "setup.kal", error))
        return Take(tharsel::Data::LoadWorkingDirectory(path));
    return Take(tharsel::Data::Load({(place / "kalcoded.daf").string(), (place / "jannaf.daf").string()}));
}

tharsel::Data MakeData(const std::optional<std::string>& path, const std::optional<std::string>& ingredients,
                       const std::optional<std::string>& thermo)
{
    if (ingredients || thermo) {
        if (path || !ingredients || !thermo)
            throw py::type_error("tharsel.Data: give ingredients= and thermo= together, without a path");
        return Take(tharsel::Data::Load({*ingredients, *thermo}));
    }
    return path ? DataAt(*path) : InstalledData();
}

}  // namespace

py::dict FormulaDict(const std::vector<tharsel::ElementCount>& formula)
{
    py::dict counts;
    for (const tharsel::ElementCount& element : formula)
        counts[py::str(element.element)] = element.count;
    return counts;
}

int IngredientNumber(const tharsel::Data& data, const py::handle& key)
{
    if (py::isinstance<py::str>(key)) {
        const std::string name = key.cast<std::string>();
        const std::optional<tharsel::IngredientInfo> ingredient = data.IngredientNamed(name);
        if (!ingredient)
            Take(tharsel::PropellantNamed(data, {{name, 1.0}}));  // throws, with the engine's words
        return ingredient->number;
    }
    return key.cast<int>();
}

void BindData(py::module_& module)
{
    py::class_<tharsel::IngredientInfo>(module, "Ingredient", "One ingredient of the database, in SI units.")
        .def_readonly("number", &tharsel::IngredientInfo::number, "Its number in decks and propellants.")
        .def_readonly("name", &tharsel::IngredientInfo::name)
        .def_property_readonly(
            "formula", [](const tharsel::IngredientInfo& info) { return FormulaDict(info.formula); },
            "Element symbols as the data write them (\"CL\", \"AL\") to their counts.")
        .def_readonly("heat_of_formation", &tharsel::IngredientInfo::heatOfFormation,
                      "J per mole of the formula, at 298.15 K.")
        .def_readonly("density", &tharsel::IngredientInfo::density, "kg/m3.")
        .def_readonly("molar_mass", &tharsel::IngredientInfo::molarMass, "kg per mole of the formula.")
        .def_readonly("ingredient_class", &tharsel::IngredientInfo::ingredientClass,
                      "\"oxidiser\", \"binder\", ...")
        .def_readonly("status", &tharsel::IngredientInfo::status, "\"checked\", \"estimate\" or \"\".")
        .def_readonly("estimate", &tharsel::IngredientInfo::estimate, "The data are an estimate.")
        .def_readonly("heat_of_formation_uncertainty", &tharsel::IngredientInfo::heatOfFormationUncertainty,
                      "J/mol, one standard uncertainty; 0: not stated.")
        .def_readonly("density_uncertainty", &tharsel::IngredientInfo::densityUncertainty,
                      "kg/m3, one standard uncertainty; 0: not stated.")
        .def_readonly("source", &tharsel::IngredientInfo::source, "A short citation; empty: not stated.")
        .def("__repr__", [](const tharsel::IngredientInfo& info) {
            return "<tharsel.Ingredient " + std::to_string(info.number) + " " + info.name + ">";
        });

    py::class_<tharsel::Data>(module, "Data", R"doc(The data files, read once.

Data()                  the files installed with the module
Data("folder")          a folder's setup.kal, else its kalcoded.daf and jannaf.daf
Data("folder/setup.kal") the files a setup file names
Data(ingredients="kalcoded.daf", thermo="jannaf.daf")

The transport data, transport.daf, are read from beside the thermochemical
data when they are there.  The thermochemical data are kept compiled in the
user's cache (cache_directory()), never beside the files.  A Data is
read-only: one object serves any number of threads.  Raises tharsel.Error
when a file cannot be read or used.)doc")
        .def(py::init(&MakeData), py::arg("path") = py::none(), py::kw_only(),
             py::arg("ingredients") = py::none(), py::arg("thermo") = py::none())
        .def_static(
            "from_texts",
            [](const std::string& ingredients, const std::string& thermo) {
                return Take(tharsel::Data::FromTexts(ingredients, thermo));
            },
            py::arg("ingredients"), py::arg("thermo"), "The data from the files' texts.")
        .def_property_readonly("ingredients", &tharsel::Data::Ingredients,
                               "Every ingredient, in the order of their numbers.")
        .def(
            "ingredient",
            [](const tharsel::Data& data, const py::object& key) -> std::optional<tharsel::IngredientInfo> {
                if (py::isinstance<py::str>(key))
                    return data.IngredientNamed(key.cast<std::string>());
                return data.Ingredient(key.cast<int>());
            },
            py::arg("key"), "The ingredient of a number or an exact name; None when the data hold none.")
        .def_property_readonly("species_count", &tharsel::Data::SpeciesCount,
                               "The species of the thermochemical data.")
        .def_property_readonly("has_transport", &tharsel::Data::HasTransport,
                               "Whether transport data were read, for the gases' transport properties.")
        .def("__repr__", [](const tharsel::Data& data) {
            return "<tharsel.Data: " + std::to_string(data.Ingredients().size()) + " ingredients, " +
                   std::to_string(data.SpeciesCount()) + " species" +
                   (data.HasTransport() ? ", transport data>" : ">");
        });

    module.def(
        "read_ingredient_line",
        [](const std::string& line) { return Take(tharsel::ReadIngredientLine(line)); }, py::arg("line"),
        "One line of an ingredient database, read as the engine reads it; its number is 0.");
    module.def("cache_directory", &tharsel::CacheDirectory,
               "Where the compiled thermochemical data are kept: $XDG_CACHE_HOME/wtharsel or ~/.cache/wtharsel.");
    module.def("chemists_species_name", [](const std::string& name) { return tharsel::ChemistsSpeciesName(name); },
               py::arg("data_name"), "A species of the data as chemists write it: \"AL2O3(L)\" gives \"Al2O3(L)\".");
}

}  // namespace tharselpy
