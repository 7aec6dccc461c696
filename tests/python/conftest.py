"""Fixtures of the Python module's tests.

The tests run under ctest (tests/python/CMakeLists.txt), which puts the
built module on PYTHONPATH and names the command-line program and the data
folder in THARSEL_PROGRAM and WTHARSEL_DATA."""
import os
import subprocess

import pytest

import tharsel

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA_FOLDER = os.environ.get("WTHARSEL_DATA", os.path.join(ROOT, "data"))
PROGRAM = os.environ.get("THARSEL_PROGRAM", os.path.join(ROOT, "build", "bin", "tharsel"))
TEST_DATA = os.path.join(ROOT, "tests", "data")

# AP/HTPB/Al 68/14/18 by ingredient number, and the pressures of the deck
# tests/data/ap-htpb-al-two-runs.deck's first run.
AP_HTPB_AL = {41: 68.0, 42: 14.0, 1: 18.0}
CHAMBER = tharsel.pascal_from_psia(1000.0)
EXIT = tharsel.pascal_from_psia(14.696)


@pytest.fixture(scope="session")
def data():
    return tharsel.Data(DATA_FOLDER)


def working_directory(folder, deck_text):
    """A folder the program runs in: a setup.kal naming the data files, and
    the deck as input.dat."""
    with open(os.path.join(folder, "setup.kal"), "w") as f:
        f.write("HD\n%s\nnotused\n%s\ntharsel.out\n" % (os.path.join(DATA_FOLDER, "kalcoded.daf"),
                                                       os.path.join(DATA_FOLDER, "jannaf.daf")))
    with open(os.path.join(folder, "input.dat"), "w", newline="") as f:
        f.write(deck_text)
    return folder


@pytest.fixture
def program_run(tmp_path):
    """Runs the command-line program on a deck's text in a fresh folder;
    returns the folder and the program's completed process."""
    def run(deck_text):
        folder = tmp_path / "program"
        folder.mkdir()
        working_directory(str(folder), deck_text)
        done = subprocess.run([PROGRAM], cwd=folder, capture_output=True, text=True, check=False)
        return folder, done
    return run


def read(path):
    with open(path, newline="") as f:
        return f.read()


def deck(name="ap-htpb-al-two-runs.deck"):
    return read(os.path.join(TEST_DATA, name))
