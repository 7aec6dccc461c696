"""NASA CEA run directly through Debian's rocketcea (its Fortran module
py_cea), its results read from CEA's common blocks at full precision rather
than from its printed digits.

One `Cea` per process: CEA keeps its state in common blocks, and writes a
scratch file beside its data, so each process gets a folder of its own with
links to CEA's compiled thermo and transport data.

A reactant is (formula tokens, weight percent, heat of formation in kJ/mol),
the formula as data/kalcoded.daf writes it: symbol, count, symbol, count...
"""
import os
import tempfile

R = 8.31451          # kJ/(kmol K), CEA's gas constant over 1000
BAR_PER_PSI = 0.0689475729
PACKAGE = "/usr/lib/python3/dist-packages/rocketcea"
LINES = 40           # input lines written on every call (the rest blank)


class Cea:
    def __init__(self):
        import rocketcea.py_cea as py_cea
        self.py = py_cea
        self.folder = tempfile.mkdtemp(prefix="cea-")
        self.condensed = set()   # the names of condensed products met so far
        for name in ("thermo.lib", "trans.lib"):
            os.symlink(os.path.join(PACKAGE, name), os.path.join(self.folder, name))
        # CEA insists on an input file; the lines come from InpLines.
        open(os.path.join(self.folder, "f.inp"), "w").close()

    # -- problems ---------------------------------------------------------

    def rocket(self, reactants, chamber_psia, ratios, frozen=False, ions=False, insert=()):
        """Chamber, throat and one column per pressure ratio (chamber over
        local, in the order given, at most five): a list of column dicts, or
        None where the chamber failed.  Columns CEA did not reach are None.
        `insert`: condensed products CEA starts with (its "insert" dataset,
        which it asks for where its start without them fails)."""
        kind = "frozen nfz=1" if frozen else "equilibrium"
        problem = "prob case=x rocket %s p,psia=%.10g pi/p=%s%s" % (
            kind, chamber_psia, ",".join("%.12g" % r for r in ratios), " ions" if ions else "")
        self._run(reactants, problem, insert)
        columns = [self._column(k, rocket=True) for k in range(2 + len(ratios))]
        if columns[0] is None:
            return None
        for c in columns:
            if c is not None:
                c["condensed"] = sorted(n for n in c["x"] if n in self.condensed)
        cstar = float(self.py.rockt.cstr)
        for c in columns[1:]:
            if c is not None:
                c["cstar"] = cstar
                c["cf"] = c["isp"] / cstar if cstar > 0 else 0.0
        return columns

    def sp(self, reactants, pressure_bar, entropy, ions=False, insert=()):
        """The equilibrium at entropy (kJ/(kg K)) and pressure (bar)."""
        problem = "prob case=x sp p,bar=%.12g s/r=%.12g%s" % (pressure_bar, entropy / R, " ions" if ions else "")
        self._run(reactants, problem, insert)
        return self._column(0, rocket=False)

    def uv(self, reactants, density, ions=False, insert=()):
        """The equilibrium at the reactants' internal energy in the volume of
        a loading density (g/cm3): CEA's closed vessel, its gases ideal."""
        self._run(reactants, "prob case=x uv rho,g/cc=%.12g%s" % (density, " ions" if ions else ""), insert)
        return self._column(0, rocket=False)

    def tv(self, reactants, temperature, density, ions=False, insert=()):
        """The equilibrium at a temperature (K) in the volume of a loading
        density (g/cm3)."""
        self._run(reactants, "prob case=x tv t,k=%.12g rho,g/cc=%.12g%s" % (temperature, density, " ions" if ions else ""),
                  insert)
        return self._column(0, rocket=False)

    def hp(self, reactants, pressure_bar, ions=False):
        """The equilibrium at the reactants' enthalpy and the pressure (bar)."""
        self._run(reactants, "prob case=x hp p,bar=%.12g%s" % (pressure_bar, " ions" if ions else ""))
        return self._column(0, rocket=False)

    # -- plumbing ---------------------------------------------------------

    def _run(self, reactants, problem, insert=()):
        lines = ["reac"]
        for k, (formula, percent, dhf) in enumerate(reactants):
            lines.append(" name I%d %s wt%%=%.12f h,kj/mol=%.9f t(k)=298.15" % (k + 1, " ".join(formula), percent, dhf))
        if insert:
            lines.append("insert " + " ".join(insert))
        lines += [problem, "end"]
        for k in range(LINES):
            self.py.setinpline(k + 1, (lines[k] if k < len(lines) else "") + " ")
        p, r = self.py.prtout, self.py.rockt
        for array in (p.ttt, p.ppp, p.wm, p.gammas, p.cpr, p.hsum, p.ssum, p.totn, p.vlm, r.sonvel, r.aeat,
                      r.spim, r.vaci, r.vmoc):
            array[:] = 0.0
        r.cstr = 0.0
        self.py.indx.ngc = 0
        self.py.py_cea(self.folder + "/ ", "f.inp ", 0, 1)

    def _column(self, k, rocket):
        p, r = self.py.prtout, self.py.rockt
        # A point CEA gave up keeps the temperature it reached, without a
        # sound speed (a frozen point more than 50 K outside a condensed
        # product's range).
        if not p.ttt[k] > 0.0 or (rocket and not r.sonvel[k] > 0.0):
            return None
        c = {"T": float(p.ttt[k]), "P": float(p.ppp[k]), "M": float(p.wm[k]), "gamma": float(p.gammas[k]),
             "cp": float(p.cpr[k]) * R, "H": float(p.hsum[k]) * R, "S": float(p.ssum[k]) * R,
             "rho": 1e5 / float(p.vlm[k]), "n": float(p.totn[k]), "x": self._fractions(k)}
        if rocket:
            c.update({"a": float(r.sonvel[k]), "mach": float(r.vmoc[k]), "aeat": float(r.aeat[k]),
                      "isp": float(r.spim[k]), "ivac": float(r.vaci[k])})
            c["u"] = c["mach"] * c["a"]
        return c

    def _fractions(self, k):
        """Mole fractions of every product with an amount, relative to all
        moles (condensed included), phases of one name summed."""
        py = self.py
        count = int(py.indx.ngc)
        total = float(py.prtout.totn[k])
        amounts = py.comp.en[:count, k]
        names = py.cdata.prod[1:count + 1]
        fractions = {}
        ng = int(py.indx.ng)
        for j, (name, amount) in enumerate(zip(names, amounts)):
            if amount > 0.0:
                key = name.decode().strip().lstrip("*")
                fractions[key] = fractions.get(key, 0.0) + float(amount) / total
                if j >= ng:
                    self.condensed.add(key)
        return fractions

    def condensed_intervals(self):
        """The condensed products of the last problem's chamber, each with
        the temperature range of the fit CEA took for it there: a frozen
        expansion keeps that fit, whatever the temperature."""
        py = self.py
        ng = int(py.indx.ng)
        found = []
        for k in range(int(py.indx.npr)):
            j = int(py.indx.jcond[k])
            found.append((py.cdata.prod[j].decode().strip(), float(py.therm.temp[0, j - ng - 1]),
                          float(py.therm.temp[1, j - ng - 1])))
        return found

    def products_considered(self):
        """How many products CEA took (0: its storage was too small)."""
        return int(self.py.indx.ngc)


def atomic_weights():
    """{symbol: g/mol} of CEA's table (Coplen 1999, as our engine's)."""
    import rocketcea.py_cea as py_cea
    return {py_cea.cdata.symbol[k].decode().strip(): float(py_cea.inpt.atmwt[k]) for k in range(101)}


def enthalpy(reactants, weights):
    """The reactants' enthalpy, kJ/kg, from their heats of formation."""
    total = 0.0
    for formula, percent, dhf in reactants:
        mass = sum(weights[formula[k]] * float(formula[k + 1]) for k in range(0, len(formula), 2))
        total += percent / 100.0 * dhf / mass * 1000.0
    return total


class Fits:
    """The products' 9-coefficient fits of CEA's own data file (thermo.inp),
    for evidence that needs one species' Cp, H or S."""

    def __init__(self, path=os.path.join(PACKAGE, "thermo.inp")):
        self.species = {}
        self.formula = {}   # {name: {symbol: count}}
        with open(path, encoding="latin-1") as f:
            lines = f.read().splitlines()
        i = next(k for k, line in enumerate(lines) if line.startswith("thermo")) + 2
        while i < len(lines) and not lines[i].startswith("END PRODUCTS"):
            if lines[i].startswith("!"):
                i += 1
                continue
            name, count = lines[i][:15].strip(), int(lines[i + 1][:2])
            intervals = []
            for k in range(count):
                head, first, second = lines[i + 2 + 3 * k: i + 5 + 3 * k]
                value = lambda text: float(text.replace("D", "E"))  # noqa: E731
                a = [value(first[16 * n:16 * n + 16]) for n in range(5)] + \
                    [value(second[0:16]), value(second[16:32])]
                intervals.append((float(head[0:11]), float(head[11:22]), a, value(second[48:64]), value(second[64:80])))
            self.species.setdefault(name, intervals)
            pairs = lines[i + 1][10:50]
            self.formula.setdefault(name, {pairs[8 * k:8 * k + 2].strip().upper(): float(pairs[8 * k + 2:8 * k + 8])
                                           for k in range(5) if pairs[8 * k:8 * k + 2].strip() and
                                           float(pairs[8 * k + 2:8 * k + 8]) != 0.0})
            i += 2 + 3 * max(count, 1)

    def cp(self, name, t):
        """Cp/R at T (K), from the interval covering T (the nearest outside)."""
        intervals = self.species[name]
        a = intervals[-1][2]
        for low, high, coefficients, _, _ in intervals:
            if t <= high:
                a = coefficients
                break
        return a[0] / t ** 2 + a[1] / t + a[2] + a[3] * t + a[4] * t ** 2 + a[5] * t ** 3 + a[6] * t ** 4
