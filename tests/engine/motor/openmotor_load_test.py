#!/usr/bin/python3
"""Our openMotor motor file through openMotor's own code (Debian's openmotor).

usage: openmotor_load_test.py THARSEL DATA_DIR

tharsel computes an AP/HTPB/Al deck of two runs and writes it with
--openmotor; openMotor's own loader reads the file, and its simulation runs
the motor with a BATES grain added here.  Exit status 77 (a skip for ctest)
when openMotor is not installed.
"""
import atexit
import csv
import importlib.util
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

if importlib.util.find_spec("motorlib") is None or importlib.util.find_spec("uilib") is None:
    print("SKIPPED: openMotor is not installed (Debian's openmotor package: apt-get install openmotor)")
    sys.exit(77)

THARSEL, DATA = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="tharsel-openmotor-")
atexit.register(shutil.rmtree, WORK, True)
# openMotor's logger writes under the user's cache folder: keep it here.
os.environ["HOME"] = WORK
os.environ["XDG_CACHE_HOME"] = os.path.join(WORK, "cache")
os.environ["XDG_DATA_HOME"] = os.path.join(WORK, "data")

import motorlib.grains  # noqa: E402
import motorlib.motor  # noqa: E402
import motorlib.simResult  # noqa: E402
import uilib.fileIO  # noqa: E402

PSI = 6894.757293168
# AP/HTPB/Al 68/14/18 at 500 and 1000 psia, expanded to 14.696 psia.
DECK = (
    "apcp    .out\n"
    "AP HTPB Al       \n"
    "    3    0    2\n"
    "1.000000    \n"
    "298.150000  \n"
    "0.300000    0.000000    0.000000    \n"
    "00000000\n"
    "   41   42    1\n"
    "1000.000000 14.696000   68.000000   14.000000   18.000000   \n"
    "500.000000  14.696000   68.000000   14.000000   18.000000   \n"
)


def tharsel(*arguments):
    return subprocess.run([THARSEL, *arguments], cwd=WORK, capture_output=True, text=True)


def write(name, text):
    with open(os.path.join(WORK, name), "w") as f:
        f.write(text)


def load(name):
    data = uilib.fileIO.loadFile(os.path.join(WORK, name), uilib.fileIO.fileTypes.MOTOR)
    return motorlib.motor.Motor(data)


def bates(motor, pressure):
    """Adds BATES grains whose burning area gives about PRESSURE (Pa) with the
    first range's properties."""
    tab = motor.propellant.getProperty("tabs")[0]
    cstar = motor.propellant.getCStar(pressure)
    kn = pressure ** (1 - tab["n"]) / (motor.propellant.getProperty("density") * tab["a"] * cstar)
    area = kn * motor.nozzle.getThroatArea()
    diameter, core = 0.098, 0.040
    grain_area = math.pi * core * 0.15 + 2 * math.pi / 4 * (diameter ** 2 - core ** 2)
    for _ in range(max(1, round(area / grain_area))):
        grain = motorlib.grains.BatesGrain()
        grain.setProperties({"diameter": diameter, "coreDiameter": core, "length": 0.15, "inhibitedEnds": "Neither"})
        motor.grains.append(grain)


class OpenMotorLoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        write("setup.kal", "HD\n%s/kalcoded.daf\n%s/notused\n%s/jannaf.daf\n%s/tharsel.out\n"
              % (DATA, WORK, DATA, WORK))
        write("apcp.inp", DECK)
        write("apcp.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n")
        done = tharsel("apcp.inp")
        assert done.returncode == 0, done.stderr
        with open(os.path.join(WORK, "apcp.csv")) as f:
            cls.runs = {float(row["chamber_pressure_psia"]): row for row in csv.DictReader(f)}
        done = tharsel("--openmotor", "apcp.ric", "--burn-rate", "5:0.35", "apcp.inp")
        assert done.returncode == 0, done.stderr
        cls.motor = load("apcp.ric")

    def test_propellant_holds_our_figures(self):
        """Each range holds its run's chamber temperature and molar mass, and
        openMotor's own c* of them is ours: openMotor keeps its defaults for
        values out of its ranges, so equal values show nothing was dropped."""
        propellant = self.motor.propellant
        self.assertEqual(propellant.getProperty("name"), "AP HTPB Al")
        self.assertAlmostEqual(propellant.getProperty("density"), 1767.0, delta=0.5)
        tabs = propellant.getProperty("tabs")
        self.assertEqual(len(tabs), 2)
        for tab, psia in zip(tabs, (500.0, 1000.0)):
            run = self.runs[psia]
            pressure = psia * PSI
            self.assertTrue(tab["minPressure"] < pressure < tab["maxPressure"])
            self.assertEqual(tab["t"], float(run["chamber_temperature_K"]))
            self.assertEqual(tab["m"], float(run["chamber_molecular_weight_g_mol"]))
            cstar = float(run["shifting_cstar_m_s"])
            self.assertAlmostEqual(propellant.getCStar(pressure) / cstar, 1.0, delta=1e-9)
            # 5 mm/s at 1 MPa, exponent 0.35.
            self.assertAlmostEqual(propellant.getBurnRate(1e6), 5e-3, delta=1e-12)
            self.assertEqual(tab["n"], 0.35)
        self.assertEqual(propellant.getErrors(), [])

    def test_nozzle_and_thrust_coefficient(self):
        """The nozzle of our inputs; openMotor's ideal thrust coefficient with
        our k at run 1, into run 1's exhaust pressure, is within 1 % of ours
        (0.2 % measured): k serves its thrust as well as its pressure."""
        nozzle = self.motor.nozzle
        run = self.runs[1000.0]
        self.assertEqual(nozzle.getProperty("throat"), 0.0254)
        self.assertEqual(nozzle.getProperty("divAngle"), 15.0)
        self.assertAlmostEqual(nozzle.calcExpansion(), float(run["shifting_area_ratio"]), delta=1e-9)
        self.assertTrue(0.9 < nozzle.getProperty("efficiency") < 1.0)
        pressure = 1000.0 * PSI
        gamma = self.motor.propellant.getCombustionProperties(pressure)[2]
        exit_pressure = nozzle.getExitPressure(gamma, pressure)
        cf = nozzle.getIdealThrustCoeff(pressure, 14.696 * PSI, gamma, 0, exit_pressure)
        ours = float(run["shifting_cf"])
        print("openMotor ideal CF %.5f, ours %.5f (%+.2f %%)" % (cf, ours, 100 * (cf / ours - 1)))
        self.assertAlmostEqual(cf / ours, 1.0, delta=0.01)

    def test_simulation_runs_on_our_propellant(self):
        """openMotor simulates the motor with a grain added, without errors,
        and its chamber pressure at ignition is the one our c* gives for the
        grain's burning area."""
        motor = load("apcp.ric")
        bates(motor, 1000.0 * PSI)
        result = motor.runSimulation()
        errors = result.getAlertsByLevel(motorlib.simResult.SimAlertLevel.ERROR)
        self.assertEqual([alert.description for alert in errors], [])
        self.assertTrue(result.success)
        self.assertGreater(result.getImpulse(), 0.0)
        self.assertGreater(result.getBurnTime(), 0.0)
        first = result.channels["pressure"].getData()[0]
        kn = result.channels["kn"].getData()[0]
        self.assertGreater(first, 500.0 * PSI)
        # openMotor's pressure from Kn, with the c* of the range it falls in.
        tab = [t for t in motor.propellant.getProperty("tabs") if t["minPressure"] < first < t["maxPressure"]][0]
        psia = 1000.0 if tab["maxPressure"] > 1000.0 * PSI else 500.0
        cstar = float(self.runs[psia]["shifting_cstar_m_s"])
        expected = (kn * motor.propellant.getProperty("density") * tab["a"] * cstar) ** (1 / (1 - tab["n"]))
        self.assertAlmostEqual(first / expected, 1.0, delta=1e-6)

    def test_without_nozzle_inputs_nothing_is_guessed(self):
        """Without nozzle inputs the file holds openMotor's empty nozzle, which
        openMotor itself refuses to simulate until the user gives one."""
        os.remove(os.path.join(WORK, "apcp.opt"))
        try:
            done = tharsel("--openmotor", "bare.ric", "--burn-rate", "5:0.35", "apcp.inp")
            self.assertEqual(done.returncode, 0, done.stderr)
            motor = load("bare.ric")
        finally:
            write("apcp.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n")
        self.assertEqual(motor.nozzle.getProperty("throat"), 0.0)
        grain = motorlib.grains.BatesGrain()
        grain.setProperties({"diameter": 0.098, "coreDiameter": 0.04, "length": 0.15, "inhibitedEnds": "Neither"})
        motor.grains.append(grain)
        messages = [alert.description for alert in motor.runSimulation().alerts]
        self.assertIn("Throat diameter must not be 0", messages)


if __name__ == "__main__":
    # openMotor's exit-pressure solver warns at zero chamber pressure (ignition).
    unittest.main(argv=sys.argv[:1], verbosity=2, warnings="ignore")
