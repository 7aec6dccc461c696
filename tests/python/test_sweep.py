"""tharsel.sweep: many cases on the machine's threads, the same figures as
one call a case."""
import math

import numpy as np
import pytest

import tharsel
from conftest import CHAMBER, EXIT

INGREDIENTS = [41, 42, 1]  # AP, HTPB, Al

# Each column of the sweep and the same figure of one rocket() call.
COLUMNS = {
    "chamber_temperature": lambda r: r.chamber.temperature,
    "chamber_molecular_weight": lambda r: r.chamber.molecular_weight,
    "chamber_gamma": lambda r: r.chamber.gamma_equilibrium,
    "density": lambda r: r.density,
    "cstar": lambda r: r.shifting.cstar,
    "cf": lambda r: r.shifting.cf,
    "isp": lambda r: r.shifting.isp,
    "isp_vacuum": lambda r: r.shifting.isp_vacuum,
    "area_ratio": lambda r: r.shifting.area_ratio,
    "exit_temperature": lambda r: r.shifting.exit.temperature,
    "frozen_cstar": lambda r: r.frozen.cstar,
    "frozen_cf": lambda r: r.frozen.cf,
    "frozen_isp": lambda r: r.frozen.isp,
    "frozen_isp_vacuum": lambda r: r.frozen.isp_vacuum,
    "frozen_area_ratio": lambda r: r.frozen.area_ratio,
    "frozen_exit_temperature": lambda r: r.frozen.exit.temperature,
}


def grid():
    """Aluminium 0 to 20 % at three chamber pressures: 15 cases."""
    aluminium = np.repeat(np.linspace(0.0, 20.0, 5), 3)
    compositions = np.column_stack([86.0 - aluminium, np.full_like(aluminium, 14.0), aluminium])
    chamber = np.tile([2.0e6, CHAMBER, 12.0e6], 5)
    return compositions, chamber


def test_sweep_gives_each_case_as_one_call_gives_it(data):
    # Catches cases mixed up between threads or rows, a column wired to the
    # wrong figure, or a pressure array read out of step with the rows.
    compositions, chamber = grid()
    swept = tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=chamber, exit_pressure=EXIT, threads=2)
    assert set(swept) == set(COLUMNS) | {"ok", "status", "message"}
    assert swept["ok"].all() and swept["status"] == ["ok"] * len(chamber)
    for k, (row, pressure) in enumerate(zip(compositions, chamber)):
        single = tharsel.rocket(data, dict(zip(INGREDIENTS, row)), chamber_pressure=pressure, exit_pressure=EXIT)
        for name, figure in COLUMNS.items():
            assert swept[name][k] == figure(single), (name, k)


def test_sweep_figures_do_not_depend_on_the_threads(data):
    # Catches state shared between the threads: one thread and every core
    # must give the same figures, bit for bit.
    compositions, chamber = grid()
    one = tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=chamber, exit_pressure=EXIT, threads=1)
    every = tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=chamber, exit_pressure=EXIT)
    for name in COLUMNS:
        np.testing.assert_array_equal(one[name], every[name], err_msg=name)


def test_a_failed_case_is_marked_and_the_others_computed(data):
    # Catches one failure ending the sweep, or its message lost: the row is
    # NaN with the engine's status and message, the rows beside it computed.
    compositions, chamber = grid()
    compositions[4] = [86.0, -14.0, 0.0]
    swept = tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=chamber, exit_pressure=EXIT)
    with pytest.raises(tharsel.Error) as raised:
        tharsel.rocket(data, dict(zip(INGREDIENTS, compositions[4])), chamber_pressure=chamber[4], exit_pressure=EXIT)
    assert not swept["ok"][4] and math.isnan(swept["isp"][4])
    assert swept["status"][4] == raised.value.status and swept["message"][4] == str(raised.value)
    assert swept["ok"][np.arange(len(chamber)) != 4].all()


@pytest.mark.parametrize("compositions, chamber", [
    (np.ones((3, 2)), CHAMBER),
    (np.ones(3), CHAMBER),
    (np.ones((3, 3)), np.full(4, CHAMBER)),
], ids=["two columns for three ingredients", "one row as a vector", "four pressures for three cases"])
def test_arrays_of_the_wrong_shape_are_refused_before_computing(data, compositions, chamber):
    # Catches a sweep that reads past an array or pairs rows with the wrong
    # pressures.
    with pytest.raises(ValueError):
        tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=chamber, exit_pressure=EXIT)


def test_isp_peaks_within_the_aluminium_range(data):
    # Physics: AP/HTPB's Isp rises with aluminium to a peak near 16-20 %
    # and falls beyond; catches a sweep that does not follow the composition.
    aluminium = np.linspace(0.0, 28.0, 15)
    compositions = np.column_stack([86.0 - aluminium, np.full_like(aluminium, 14.0), aluminium])
    isp = tharsel.sweep(data, INGREDIENTS, compositions, chamber_pressure=CHAMBER, exit_pressure=EXIT)["isp"]
    best = aluminium[np.argmax(isp)]
    assert 12.0 <= best <= 24.0
    assert isp[0] < isp.max() and isp[-1] < isp.max()


def test_the_sweep_lets_other_python_threads_run(data):
    # Catches the GIL held while the cases compute: the interpreter's other
    # threads (a GUI's, a dask worker's heartbeat) would stand still for the
    # whole sweep.  The gap between this thread's steps must stay a small
    # part of the sweep's time.
    import threading
    import time

    rows = np.tile([68.0, 14.0, 18.0], (2000, 1))
    done = {}

    def sweep():
        start = time.perf_counter()
        tharsel.sweep(data, INGREDIENTS, rows, chamber_pressure=CHAMBER, exit_pressure=EXIT, threads=1)
        done["seconds"] = time.perf_counter() - start

    worker = threading.Thread(target=sweep)
    last = time.perf_counter()
    worker.start()
    longest = 0.0
    while worker.is_alive():
        time.sleep(0.001)
        now = time.perf_counter()
        longest, last = max(longest, now - last), now
    worker.join()
    assert done["seconds"] > 0.1
    assert longest < 0.5 * done["seconds"], (longest, done["seconds"])
