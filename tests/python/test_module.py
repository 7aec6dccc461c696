"""The module against the command-line program, its failures, and the physics
of what it returns."""
import csv
import math
import os
import re
import shutil

import pytest

import tharsel
from conftest import AP_HTPB_AL, CHAMBER, EXIT, deck, read, working_directory

# The runs of tests/data/ap-htpb-al-two-runs.deck: chamber and exit psia, mass parts.
DECK_RUNS = [(1000.0, 14.696, {41: 68.0, 42: 14.0, 1: 18.0}),
             (500.0, 14.696, {41: 70.0, 42: 14.0, 1: 16.0})]

# The results file's columns and the same figures of the module's result.
RESULTS_COLUMNS = {
    "chamber_temperature_K": lambda r: r.chamber.temperature,
    "chamber_molecular_weight": lambda r: 1000.0 * r.chamber.molecular_weight,
    "throat_temperature_K": lambda r: r.shifting.throat.temperature,
    "exit_temperature_K": lambda r: r.shifting.exit.temperature,
    "area_ratio": lambda r: r.shifting.area_ratio,
    "cstar_m_s": lambda r: r.shifting.cstar,
    "cf": lambda r: r.shifting.cf,
    "isp_m_s": lambda r: r.shifting.isp,
    "isp_vacuum_m_s": lambda r: r.shifting.isp_vacuum,
    "frozen_exit_temperature_K": lambda r: r.frozen.exit.temperature,
    "frozen_area_ratio": lambda r: r.frozen.area_ratio,
    "frozen_cstar_m_s": lambda r: r.frozen.cstar,
    "frozen_isp_m_s": lambda r: r.frozen.isp,
    "frozen_isp_vacuum_m_s": lambda r: r.frozen.isp_vacuum,
}


def same_to_printed_digits(value, printed):
    """The value rounds to the printed figure (seven significant digits)."""
    half_digit = 0.5 * 10.0 ** (math.floor(math.log10(abs(float(printed)))) - 6)
    return abs(value - float(printed)) <= half_digit * (1.0 + 1e-9)


def rocket_of_run(data, run):
    chamber_psia, exit_psia, parts = run
    return tharsel.rocket(data, parts, chamber_pressure=tharsel.pascal_from_psia(chamber_psia),
                          exit_pressure=tharsel.pascal_from_psia(exit_psia))


def test_rocket_gives_the_programs_results_run_by_run(data, program_run):
    # Catches the module computing a case otherwise than the program (units of
    # the pressures, options, the propellant's proportions) or wiring a figure
    # to the wrong member.
    folder, done = program_run(deck())
    assert done.returncode == 0, done.stderr
    with open(folder / "tharsel.out", newline="") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == len(DECK_RUNS)
    for row, run in zip(rows, DECK_RUNS):
        result = rocket_of_run(data, run)
        assert row["status"] == result.status == "ok"
        for column, figure in RESULTS_COLUMNS.items():
            assert same_to_printed_digits(figure(result), row[column]), (column, figure(result), row[column])


def test_rocket_isp_is_the_reports(data, program_run):
    # Catches an Isp that differs from the one the report prints (N s/kg,
    # one decimal), shifting and frozen, for both runs.
    folder, done = program_run(deck())
    assert done.returncode == 0, done.stderr
    report = read(folder / "aphtpbal.out")
    printed = [float(v) for v in re.findall(r"^\s*Specific impulse\s+([0-9.]+) N s/kg", report, re.M)]
    expected = []
    for run in DECK_RUNS:
        result = rocket_of_run(data, run)
        expected += [round(result.shifting.isp, 1), round(result.frozen.isp, 1)]
    assert printed == expected


def test_species_names_are_the_reports(data, program_run):
    # Catches names that differ from the report's (the data's "AL2O3(L)"
    # for the report's "Al2O3(L)"): every main species of the module's
    # chamber is named in the report.
    folder, done = program_run(deck())
    assert done.returncode == 0, done.stderr
    report = read(folder / "aphtpbal.out")
    chamber = rocket_of_run(data, DECK_RUNS[0]).chamber.species
    main = [name for name, fraction in chamber.items() if fraction > 1e-3]
    assert len(main) >= 8
    for name in main:
        assert re.search(r"(^|\s)%s\s" % re.escape(name), report, re.M), name


def test_run_deck_writes_byte_for_byte_what_the_program_writes(data, program_run):
    # Catches a deck computed in process that differs from the program's:
    # report, results file, both case tables and the messages.
    folder, done = program_run(deck())
    outputs = tharsel.run_deck(data, deck())
    assert outputs.status == tharsel.RunStatus.AllRuns and done.returncode == 0
    assert outputs.case_name == "aphtpbal"
    assert outputs.report == read(folder / "aphtpbal.out")
    assert outputs.results == read(folder / "tharsel.out")
    assert outputs.case_table == read(folder / "aphtpbal.csv")
    assert outputs.species_table == read(folder / "aphtpbal-species.csv")
    assert ["tharsel: " + m for m in outputs.messages] == done.stderr.splitlines()


def test_run_directory_is_the_program_started_there(program_run, tmp_path):
    # Catches run_directory reading or writing otherwise than `tharsel` in
    # the same folder, or losing what it tells on standard error.
    folder, done = program_run(deck())
    (tmp_path / "module").mkdir()
    mine = working_directory(str(tmp_path / "module"), deck())
    run = tharsel.run_directory(mine)
    assert int(run.status) == done.returncode == 0
    assert run.errors == done.stderr
    for name in ("aphtpbal.out", "tharsel.out", "aphtpbal.csv", "aphtpbal-species.csv"):
        assert read(os.path.join(mine, name)) == read(folder / name), name


def test_run_decks_computes_each_deck_file_as_the_program(program_run, tmp_path):
    # Catches the batch call writing reports or results elsewhere or other
    # than the program's own run of each deck.
    folder, _ = program_run(deck())
    batch = tmp_path / "batch"
    shutil.copytree(folder, batch)
    shutil.copy(batch / "input.dat", batch / "first.dat")
    os.remove(batch / "aphtpbal.out")
    cwd = os.getcwd()
    try:
        os.chdir(batch)
        run = tharsel.run_decks(["first.dat"], jobs=2)
    finally:
        os.chdir(cwd)
    assert run.status == tharsel.RunStatus.AllRuns, run.errors
    assert read(batch / "aphtpbal.out") == read(folder / "aphtpbal.out")
    assert read(batch / "first.results.csv") == read(folder / "tharsel.out")


# --- failures -----------------------------------------------------------------

def test_unknown_ingredient_raises_the_programs_message(data, program_run):
    # Catches a failure that is lost, raised untyped, or told in other words
    # than the program's for the same deck.
    bad_deck = deck().replace("   41   42    1", "  999   42    1")
    _, done = program_run(bad_deck)
    with pytest.raises(tharsel.Error) as raised:
        tharsel.rocket(data, {999: 68.0, 42: 14.0, 1: 18.0}, chamber_pressure=CHAMBER, exit_pressure=EXIT)
    error = raised.value
    assert isinstance(error, RuntimeError)
    assert error.kind == tharsel.FailureKind.BadIngredient and error.status == "bad-ingredient"
    assert "999" in str(error) and str(error) in done.stderr


@pytest.mark.parametrize("call, kind, words", [
    (lambda d: tharsel.rocket(d, AP_HTPB_AL, chamber_pressure=-1.0e6), tharsel.FailureKind.BadConditions,
     "chamber pressure"),
    (lambda d: tharsel.rocket(d, {41: 68.0, 42: -14.0}, chamber_pressure=CHAMBER), tharsel.FailureKind.BadPropellant,
     ""),
    (lambda d: tharsel.rocket(d, {"No such ingredient": 1.0}, chamber_pressure=CHAMBER),
     tharsel.FailureKind.BadIngredient, "No such ingredient"),
    (lambda d: tharsel.equilibrium(d, AP_HTPB_AL, pressure=CHAMBER, temperature=-5.0),
     tharsel.FailureKind.BadConditions, ""),
    (lambda d: tharsel.Data("/nonexistent/folder"), tharsel.FailureKind.DataUnreadable, "/nonexistent/folder"),
], ids=["negative chamber pressure", "negative mass", "unknown name", "negative temperature", "missing data folder"])
def test_failures_raise_a_typed_error_with_the_engines_message(data, call, kind, words):
    # Catches a failure returned as a result, raised without its kind, or
    # with a message that does not say what was wrong.
    with pytest.raises(tharsel.Error) as raised:
        call(data)
    assert raised.value.kind == kind
    assert str(raised.value) and words in str(raised.value)


def test_more_than_one_held_property_is_refused(data):
    # Catches an equilibrium that silently takes one of two held properties.
    with pytest.raises(ValueError):
        tharsel.equilibrium(data, AP_HTPB_AL, pressure=CHAMBER, temperature=3000.0, entropy=9000.0)


# --- physics ------------------------------------------------------------------

@pytest.fixture(scope="module")
def result(data):
    return tharsel.rocket(data, AP_HTPB_AL, chamber_pressure=CHAMBER, exit_pressure=EXIT)


def element_moles(state):
    totals = {}
    for species in state.species_amounts:
        for element, count in species.formula.items():
            totals[element] = totals.get(element, 0.0) + count * species.moles
    return totals


def test_elements_are_conserved_at_chamber_and_exit(data, result):
    # Catches species amounts or formulas that do not add up to the
    # propellant's elements (a wrong unit, a species left out).
    propellant = tharsel.propellant_figures(data, AP_HTPB_AL).elements
    for state in (result.chamber, result.shifting.exit.state):
        found = element_moles(state)
        assert set(found) == set(propellant)
        for element, moles in propellant.items():
            assert found[element] == pytest.approx(moles, rel=1e-6), element


def test_species_are_named_as_the_report_names_them(result):
    # Catches the data's names ("AL2O3(L)") or amounts in mol/kg given where
    # the chemists' names and mole fractions are promised.
    fractions = result.chamber.species
    assert {"CO", "HCl", "H2O", "Al2O3(L)"} <= set(fractions)
    assert sum(fractions.values()) == pytest.approx(1.0, abs=1e-9)
    alumina = next(s for s in result.chamber.species_amounts if s.name == "Al2O3(L)")
    assert alumina.data_name == "AL2O3(L)" and alumina.condensed
    assert fractions["Al2O3(L)"] == alumina.mole_fraction


def test_frozen_isp_is_below_shifting(result):
    # Catches the two expansions swapped: recombination in a shifting
    # expansion releases energy a frozen one keeps.
    assert result.frozen.isp < result.shifting.isp
    assert result.shifting.exit.pressure == pytest.approx(EXIT, rel=1e-9)


def test_equilibrium_at_temperature_and_pressure_holds_both(data):
    # Catches the held temperature or pressure moved by the solver or a unit.
    state = tharsel.equilibrium(data, AP_HTPB_AL, pressure=CHAMBER, temperature=2500.0)
    assert state.temperature == pytest.approx(2500.0, rel=1e-12)
    assert state.pressure == pytest.approx(CHAMBER, rel=1e-12)


def test_equilibrium_at_the_propellants_enthalpy_is_the_chamber(data, result):
    # Catches an (H, P) equilibrium that holds another enthalpy than the
    # propellant's, or a chamber that is not that equilibrium.
    state = tharsel.equilibrium(data, AP_HTPB_AL, pressure=CHAMBER)
    enthalpy = tharsel.propellant_figures(data, AP_HTPB_AL).enthalpy
    assert state.enthalpy == pytest.approx(enthalpy, abs=1e-3 * abs(enthalpy) + 1.0)
    assert state.temperature == pytest.approx(result.chamber.temperature, rel=1e-6)
    given = tharsel.equilibrium(data, AP_HTPB_AL, pressure=CHAMBER, enthalpy=enthalpy - 2.0e5)
    assert given.enthalpy == pytest.approx(enthalpy - 2.0e5, abs=1e-3 * abs(enthalpy) + 1.0)
    assert given.temperature < state.temperature


def test_equilibrium_at_entropy_and_pressure_is_the_shifting_exit(data, result):
    # Catches an (S, P) equilibrium off the isentrope: the shifting exit is
    # the chamber's entropy at the exit pressure.
    state = tharsel.equilibrium(data, AP_HTPB_AL, pressure=EXIT, entropy=result.chamber.entropy)
    assert state.entropy == pytest.approx(result.chamber.entropy, rel=1e-6)
    assert state.temperature == pytest.approx(result.shifting.exit.temperature, rel=1e-4)


def test_ingredients_by_name_compute_as_by_number(data, result):
    # Catches a name resolved to another ingredient than its number's.
    names = {data.ingredient(number).name: parts for number, parts in AP_HTPB_AL.items()}
    by_name = tharsel.rocket(data, names, chamber_pressure=CHAMBER, exit_pressure=EXIT)
    assert by_name.shifting.isp == result.shifting.isp


def test_installed_data_are_the_data_folders(data, result):
    # Catches Data() reading other files than the ones installed beside the
    # module (here: the build's copy of data/).
    installed = tharsel.Data()
    assert len(installed.ingredients) == len(data.ingredients)
    assert tharsel.rocket(installed, AP_HTPB_AL, chamber_pressure=CHAMBER,
                          exit_pressure=EXIT).shifting.isp == result.shifting.isp


def test_closed_vessel_is_the_equilibrium_at_its_energy_and_volume(data):
    # Catches a vessel or a (U, V) equilibrium in other units (g/cm3 for
    # kg/m3, a volume per mole) or one that holds another energy: the
    # vessel's flame is the (U, V) equilibrium at 1 / loading density, and
    # its pressure the gases' n R T / V.
    burnt = tharsel.vessel(data, AP_HTPB_AL, loading_density=200.0)
    assert burnt.volume == pytest.approx(1.0 / 200.0, rel=1e-12)
    assert burnt.ideal_pressure == pytest.approx(burnt.force * 200.0, rel=1e-9)
    assert burnt.state.pressure == pytest.approx(burnt.ideal_pressure, rel=1e-9)
    state = tharsel.equilibrium(data, AP_HTPB_AL, volume=1.0 / 200.0)
    assert state.temperature == pytest.approx(burnt.state.temperature, rel=1e-9)
    enthalpy = tharsel.propellant_figures(data, AP_HTPB_AL).enthalpy
    assert state.energy == pytest.approx(enthalpy, abs=1e-3 * abs(enthalpy) + 1.0)


def test_equilibrium_at_temperature_and_volume_holds_both(data):
    # Catches the held temperature or volume moved: the pressure is n R T / V.
    state = tharsel.equilibrium(data, AP_HTPB_AL, volume=0.01, temperature=2500.0)
    assert state.temperature == pytest.approx(2500.0, rel=1e-12)
    assert state.pressure == pytest.approx(state.gas_moles * 8.31446261815324 * 2500.0 / 0.01, rel=1e-5)


@pytest.mark.parametrize("held", [
    {"pressure": CHAMBER, "volume": 0.01}, {}, {"pressure": CHAMBER, "energy": 0.0}, {"volume": 0.01, "entropy": 0.0},
], ids=["pressure and volume", "neither", "energy at a pressure", "entropy in a volume"])
def test_equilibrium_refuses_a_held_pair_it_does_not_compute(data, held):
    # Catches a pair of held properties silently taken as another.
    with pytest.raises(ValueError):
        tharsel.equilibrium(data, AP_HTPB_AL, **held)


def test_records_of_one_name_are_summed_in_the_mole_fractions(data):
    # Liquid aluminium nitride's record, held as two parts either side of its
    # data's step at 2700 K, stands at the throat in both: its mole fraction
    # is theirs together.  Catches one part's amount overwriting the other's.
    r = tharsel.rocket(data, {125: 13.076072, 167: 86.923928},
                       chamber_pressure=tharsel.pascal_from_psia(1830.944643),
                       exit_pressure=tharsel.pascal_from_psia(0.540528))
    throat = r.shifting.throat.state
    parts = [a.mole_fraction for a in throat.species_amounts if a.name == "AlN(L)"]
    assert len(parts) == 2
    assert throat.species["AlN(L)"] == pytest.approx(sum(parts), rel=1e-12)
