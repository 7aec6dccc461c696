"""The propellants that tharsel is held to, and NASA CEA's results for them.

Each case names ingredients by their line in data/kalcoded.daf; CEA is given
the same formulas and heats of formation, read from that file.  CEA is reached
through Debian's rocketcea package (python3 module rocketcea); the benchmarks'
packages are listed in bench/debian-packages:
    tools/install-deps bench/debian-packages
"""
import importlib.util
import os
import re
import sys

if importlib.util.find_spec("rocketcea") is None:
    sys.exit("NASA CEA (python3 module rocketcea) is missing: tools/install-deps bench/debian-packages")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, [(ingredient line, mass)], chamber psia, exhaust psia
CASES = [
    ("AP/HTPB/Al 68/14/18", [(41, 68.0), (42, 14.0), (1, 18.0)], 1000.0, 14.696),
    ("AP/HTPB 80/20", [(41, 80.0), (42, 20.0)], 1000.0, 14.696),
    ("AN/HTPB 80/20", [(18, 80.0), (42, 20.0)], 1000.0, 14.696),
    ("KNO3/sucrose 65/35", [(20, 65.0), (11, 35.0)], 1000.0, 14.696),
    ("NC/NG 55/45", [(48, 55.0), (50, 45.0)], 1000.0, 14.696),
    ("HMX/GAP 70/30", [(25, 70.0), (46, 30.0)], 1000.0, 14.696),
    ("AP/HTPB/Al 68/14/18 500 psia", [(41, 68.0), (42, 14.0), (1, 18.0)], 500.0, 1.0),
]

# Fluorine, lithium and strontium, the elements of the extended ingredient
# database: a magnesium/PTFE/Viton flare, a lithium perchlorate propellant
# and a strontium nitrate red flare (kept apart from CASES, whose mix the
# benchmarks time).  CEA finds no chamber for the red flare at 55/30/15 (it
# takes MgO(cr) in and out without end); 60/25/15 it solves.
ELEMENT_CASES = [
    ("Mg/PTFE/Viton 54/30/16 (MTV)", [(2, 54.0), (141, 30.0), (148, 16.0)], 1000.0, 14.696),
    ("LP/HTPB/Al 68/14/18", [(63, 68.0), (42, 14.0), (1, 18.0)], 1000.0, 14.696),
    ("Sr(NO3)2/Mg/PVC 60/25/15", [(65, 60.0), (2, 25.0), (142, 15.0)], 1000.0, 14.696),
]

# Points where a solver goes wrong, each named for its trap: an oxide melting
# at the throat or in the chamber (two phases pin the temperature), and an
# exit cold enough for ice and graphite.
TRAP_CASES = [
    ("MgO melting at the throat: AN/Mg 70/30 100 psia", [(18, 70.0), (2, 30.0)], 100.0, 14.7),
    ("ZrO2 melting at the throat: AN/Zr 70/30", [(18, 70.0), (4, 30.0)], 1000.0, 14.7),
    ("Al2O3 melting at the throat: AN/Al/C 80/8.75/11.25", [(18, 80.0), (1, 8.75), (8, 11.25)], 1000.0, 14.7),
    ("Al2O3 melting in the chamber: AN/Al/C 80/7.4/12.6", [(18, 80.0), (1, 7.4), (8, 12.6)], 1000.0, 14.7),
    ("Cold exit with ice and graphite: AN/PE 85/15 10000 psia", [(18, 85.0), (38, 15.0)], 10000.0, 0.01),
]

# Closed vessels, NASA CEA's uv and tv problems on the same reactants (its
# gases ideal): name, [(ingredient line, mass)], "uv" or "tv", loading
# density g/cm3, temperature K (tv), ions.  Single-, double- and triple-base
# gun propellants, a metallised composite with liquid alumina, a black-powder
# like charge with condensed potassium salts, and a thin charge with ions.
VESSEL_CASES = [
    ("NC/NG 55/45 uv 0.2 g/cm3", [(48, 55.0), (50, 45.0)], "uv", 0.2, 0.0, False),
    ("M1 NC/DNT/DBP/DPA 85/10/5/1 uv 0.2 g/cm3", [(158, 85.0), (176, 10.0), (40, 5.0), (228, 1.0)], "uv", 0.2, 0.0,
     False),
    ("NC/NG/NQ 28/22.5/49.5 uv 0.2 g/cm3", [(158, 28.0), (50, 22.5), (28, 49.5)], "uv", 0.2, 0.0, False),
    ("HMX/GAP 70/30 uv 0.25 g/cm3", [(25, 70.0), (46, 30.0)], "uv", 0.25, 0.0, False),
    ("AP/HTPB/Al 68/14/18 uv 0.1 g/cm3", [(41, 68.0), (42, 14.0), (1, 18.0)], "uv", 0.1, 0.0, False),
    ("KNO3/sucrose 65/35 uv 0.05 g/cm3", [(20, 65.0), (11, 35.0)], "uv", 0.05, 0.0, False),
    ("NC/NG 55/45 uv 0.002 g/cm3 with ions", [(48, 55.0), (50, 45.0)], "uv", 0.002, 0.0, True),
    ("NC/NG 55/45 tv 3000 K 0.2 g/cm3", [(48, 55.0), (50, 45.0)], "tv", 0.2, 3000.0, False),
    ("AP/HTPB/Al 68/14/18 tv 2500 K 0.1 g/cm3", [(41, 68.0), (42, 14.0), (1, 18.0)], "tv", 0.1, 2500.0, False),
    ("KNO3/sucrose 65/35 tv 1500 K 0.05 g/cm3", [(20, 65.0), (11, 35.0)], "tv", 0.05, 1500.0, False),
    # Condensed phases that trap a solver: fluorides and magnesium, lithium
    # chloride, alumina melting beside graphite, a spinel beside magnesia.
    ("Mg/PTFE/Viton 54/30/16 uv 0.2 g/cm3", [(2, 54.0), (141, 30.0), (148, 16.0)], "uv", 0.2, 0.0, False),
    ("LP/HTPB/Al 68/14/18 uv 0.01 g/cm3", [(63, 68.0), (42, 14.0), (1, 18.0)], "uv", 0.01, 0.0, False),
    ("AN/Al/C 80/7.4/12.6 uv 0.01 g/cm3", [(18, 80.0), (1, 7.4), (8, 12.6)], "uv", 0.01, 0.0, False),
    ("AN/PEG/magnalium 68/16.5/15.5 uv 0.2 g/cm3", [(18, 68.0), (47, 16.5), (5, 15.5)], "uv", 0.2, 0.0, False),
]


def ingredients():
    rows = []
    with open(os.path.join(ROOT, "data", "kalcoded.daf")) as f:
        for line in f:
            # a fifth field, "estimate", marks data that are not measured values
            name, formula, dhf, density = [field.strip() for field in line.split(";")][:4]
            rows.append((name, formula, float(dhf), float(density)))
    return rows


def cea_card(case):
    rows = ingredients()
    total = sum(mass for _, mass in case[1])
    card = ""
    for k, (number, mass) in enumerate(case[1]):
        _, formula, dhf, _ = rows[number - 1]
        card += "name I%d %s wt%%=%.6f h,kj/mol=%.6f t(k)=298.15\n" % (
            k + 1, formula, 100.0 * mass / total, dhf)
    return card


def include_ions():
    """Makes every later CEA problem consider ions (CEA's "ions" keyword on
    its problem line, which rocketcea does not offer)."""
    import rocketcea.cea_obj as cea_obj
    plain = cea_obj.set_py_cea_line

    def with_ions(number, line):
        plain(number, line + " ions" if line.startswith(" rocket") else line)
    cea_obj.set_py_cea_line = with_ions


def cea_object(case, index):
    from rocketcea.cea_obj import CEA_Obj, add_new_propellant
    name = "tharselcase%d" % index
    add_new_propellant(name, cea_card(case))
    return CEA_Obj(propName=name)


def cea_output(cea, case, frozen, transport=False):
    return cea.get_full_cea_output(Pc=case[2], PcOvPe=case[2] / case[3], frozen=frozen,
                                   short_output=0, show_transport=1 if transport else 0, output="siunits")


def _number(text):
    # CEA writes densities such as "6.7627 0" and "1.6182-1" (mantissa, exponent).
    m = re.fullmatch(r"(-?[0-9.]+)([-+ ][0-9]+)?", text)
    if m.group(2):
        return float(m.group(1)) * 10 ** int(m.group(2).strip())
    return float(m.group(1))


def _row(out, label):
    for line in out.splitlines():
        if line.startswith(" " + label):
            rest = line[len(label) + 1:]
            return [float(v) for v in rest.split()]
    raise KeyError(label)


def parse_transport(out):
    """CEA's transport properties of the gases (its "trans" output), chamber,
    throat and exit columns: viscosity in millipoise, conductivities in
    mW/(cm K), Cp in kJ/(kg K), with equilibrium reactions and frozen."""
    block = out.split("TRANSPORT PROPERTIES (GASES ONLY)", 1)[1].split("PERFORMANCE PARAMETERS", 1)[0]
    head, rest = block.split("WITH EQUILIBRIUM REACTIONS", 1)
    reacting, frozen = rest.split("WITH FROZEN REACTIONS", 1)
    return {"viscosity": _row(head, "VISC,MILLIPOISE"),
            "cp": _row(reacting, "Cp, KJ/(KG)(K)"), "conductivity": _row(reacting, "CONDUCTIVITY"),
            "prandtl": _row(reacting, "PRANDTL NUMBER"),
            "frozen cp": _row(frozen, "Cp, KJ/(KG)(K)"), "frozen conductivity": _row(frozen, "CONDUCTIVITY"),
            "frozen prandtl": _row(frozen, "PRANDTL NUMBER")}


def parse(out):
    """Chamber, throat and exit columns of a CEA rocket output."""
    rows = {"p_bar": "P, BAR", "t": "T, K", "m": "M, (1/n)", "cp": "Cp, KJ/(KG)(K)", "gamma": "GAMMAs",
            "sound": "SON VEL,M/SEC", "mach": "MACH NUMBER", "area": "Ae/At", "cstar": "CSTAR, M/SEC",
            "cf": "CF", "ivac": "Ivac, M/SEC", "isp": "Isp, M/SEC"}
    r = {key: _row(out, label) for key, label in rows.items()}
    fractions = {}
    text = out.split("MOLE FRACTIONS", 1)[1].split("* THERMODYNAMIC PROPERTIES", 1)[0]
    tokens = text.split()
    i = 0
    while i < len(tokens):
        name = tokens[i].lstrip("*")
        values = []
        i += 1
        while i < len(tokens) and re.fullmatch(r"-?[0-9.]+(-[0-9]+)?", tokens[i]):
            values.append(_number(tokens[i]))
            i += 1
        if values:
            fractions[name] = values
    r["x"] = fractions
    return r

# Faults the drawn comparison (bench/compare-drawn-with-cea) found in the
# engine, each named for its trap: name, [(line, mass)], chamber psia,
# exhaust psia, ions, condensed products CEA needs inserted to start, the
# station whose CEA state the Gibbs-energy test takes (or None).
DRAWN_CASES = [
    ("Ions below 1e-14 of the gas: RDX/IDP/NH4Cl/HTPB 65.6/18/11.4/5.1 with ions",
     [(26, 65.6), (57, 18.0), (33, 11.4), (42, 5.1)], 236.0, 2.87, True, (), None),
    ("A spinel dropped for good: AN/PEG/magnalium 68/16.5/15.5",
     [(18, 68.0), (47, 16.5), (5, 15.5)], 4300.0, 12.0, False, (), "exit"),
    ("Two sonic points, KCl boiling off: KClO3/Al/KClO4/S/PBAN 17.6/68.7/12.3/1.4/0.02",
     [(22, 17.5629), (1, 68.7143), (19, 12.2728), (10, 1.43114), (43, 0.018903)], 4654.53, 0.3591, False,
     ("AL(L)", "AL2O3(L)", "AL2S3(L)", "KCL(L)"), None),
    ("Frozen delta iron far below its range: HNF/B/Fe2O3/IPDI/CTPB",
     [(24, 5.29424), (3, 30.8661), (14, 12.862), (59, 23.6927), (44, 27.285)], 2374.92, 0.961164, False,
     ("C(gr)", "B4C(cr)", "BN(cr)", "B2O3(L)", "Fe(d)"), None),
    ("Al4C3 kept above its range: Al/triacetin/MAPO/sucrose/PETN 53.1/10.9/1.5/34.5/0.04 with ions",
     [(1, 53.1259), (39, 10.8907), (61, 1.46617), (11, 34.476), (30, 0.041308)], 3467.4, 0.626623, True, (),
     "chamber"),
    ("Na2CO3 alpha and beta at 623 K: PBAN/DOA/NaHCO3/NC 29.1/38.4/31.6/0.9",
     [(43, 29.1118), (55, 38.3612), (34, 31.6236), (48, 0.903463)], 266.421, 95.0, False,
     ("C(gr)", "Na2CO3(b)"), "exit"),
    ("Aluminium and oxygen only in an inert alumina: Fe/NH4Cl/Al2O3 29/70.4/0.6 with ions",
     [(6, 28.9549), (33, 70.4477), (17, 0.597373)], 1324.74, 5.43333, True, ("AL2O3(a)", "Fe(a)"), "exit"),
    ("Copper that cuprite beside graphite wants: basic copper carbonate/PE/BDNPF/PBAN 87.1/2.6/3.0/7.3",
     [(299, 87.0892), (38, 2.58917), (249, 3.03754), (43, 7.28406)], 223.373, 0.438341, False,
     ("C(gr)", "Cu(cr)"), "exit"),
    ("Lithium and chlorine always together: LiClO4/carbon black 54.9/45.1 with ions",
     [(63, 54.8649), (7, 45.1351)], 1131.49, 0.119391, True, ("C(gr)", "LiCL(L)"), "exit"),
    ("A converged step damped by an ion of 1e-23: PB/cellulose/(NH4)2SO4/CaH2/NaBH4 with ions",
     [(146, 28.974683), (194, 1.232997), (291, 5.178574), (112, 11.553688), (116, 53.060059)], 345.29299, 1.171113,
     True, ("B4C(cr)", "BN(cr)", "CaH2(a)", "CaO(cr)", "CaS(cr)", "NaH(cr)"), "throat"),
    ("Lead fluoride cooled past its data: Viton/triacetin/PbO/fructose/diphenylmethane",
     [(148, 14.779335), (39, 17.101029), (197, 6.889927), (227, 60.06512), (255, 1.164589)], 1134.92458, 0.115389,
     False, ("C(gr)", "PbF2(I)"), "exit"),
    ("A flat flux maximum at 49 m/s: C6Cl6/Cr2O3/carbon black 17.7/30.5/51.8 with ions",
     [(220, 17.710036), (90, 30.474093), (7, 51.815871)], 308.773725, 17.892794, True, ("C(gr)", "Cr2O3(I)"), "throat"),
]
