"""The examples of docs/python.md, run as a reader would run them (the
sweeps smaller), so that the page stays true."""
import os
import re
import shutil
import subprocess
import sys

import pytest

from conftest import ROOT, deck, working_directory

PAGE = os.path.join(ROOT, "docs", "python.md")
SMALL = {"n = 100_000": "n = 240", "n, chunk = 100_000, 5_000": "n, chunk = 240, 60"}


def examples():
    with open(PAGE) as f:
        return re.findall(r"^```python\n(.*?)^```", f.read(), re.S | re.M)


def example(word):
    found = [code for code in examples() if word in code]
    assert len(found) == 1, word
    code = found[0]
    for large, small in SMALL.items():
        code = code.replace(large, small)
    return code


@pytest.fixture
def folder(tmp_path):
    """A working folder with a deck as input.dat, a.dat and b.dat."""
    working_directory(str(tmp_path), deck())
    for name in ("a.dat", "b.dat"):
        shutil.copy(tmp_path / "input.dat", tmp_path / name)
    return tmp_path


def run(code, folder):
    path = folder / "example.py"
    path.write_text(code)
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(path)], cwd=folder, env=env, capture_output=True, text=True,
                          timeout=240)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_every_example_runs(folder):
    # Catches an example that no longer runs against the module (a renamed
    # call or argument, a figure that moved).
    codes = examples()
    assert len(codes) == 7
    for code in codes:
        if "LocalCluster" not in code:
            for large, small in SMALL.items():
                code = code.replace(large, small)
            run(code, folder)


def test_the_plot_is_drawn_with_its_peak(folder):
    # Catches the plot's example drawing nothing or a peak outside the
    # aluminium range the page tells.
    printed = run(example("savefig"), folder)
    assert os.path.getsize(folder / "isp-against-aluminium.png") > 10000
    peak = float(re.search(r"best: ([0-9.]+) % aluminium", printed).group(1))
    assert 14.0 <= peak <= 22.0


def test_the_cluster_gives_the_sweeps_figures(folder):
    # Catches the dask example computing other cases, or other figures, than
    # the same sweep on this machine: both print the best case of the draw.
    on_one_machine = run(example("n = 100_000"), folder).splitlines()
    on_the_cluster = run(example("LocalCluster"), folder).splitlines()
    assert on_one_machine[0].startswith("240 cases, 240 computed")
    assert on_the_cluster == on_one_machine[1:]
