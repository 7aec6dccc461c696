// The engine against NASA CEA (the Glenn program of Gordon and McBride, NASA
// RP-1311), as Debian's rocketcea package runs it.  CEA was given the same
// formulas and heats of formation as data/kalcoded.daf, initial temperature
// 298.15 K, infinite-area combustor; bench/print-references printed these
// figures from CEA's output (CEA of 18 October 2002, thermo.inp of 9/09/04,
// Debian rocketcea 1.1.18+dfsg-3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "CaseRun.h"  // kBarPerPsi
#include "Rocket.h"
#include "TestPropellant.h"

namespace {

struct ChamberReference {
    double temperature;          // K
    double molecularWeight;      // M, (1/n)
    double gamma;                // GAMMAs
    double cp;                   // kJ/(kg K), equilibrium
    std::map<std::string, double> mainSpecies;  // mole fractions of 1 % and more
};

struct ExpansionReference {
    double throatTemperature;    // K
    double exitTemperature;      // K
    double areaRatio;            // Ae/At
    double cstar;                // m/s
    double cf;
    double isp;                  // m/s at the exhaust pressure
    double ispVacuum;            // m/s
};

// CEA's equilibrium at one station, every species' amount at full precision
// (bench/print-references --drawn reads CEA's common blocks).
struct CeaState {
    const char* station = nullptr;   // "chamber", "throat" or "exit"; none where not given
    double temperature = 0.0;        // K
    double pressure = 0.0;           // bar
    std::map<std::string, double> moles;  // mol/g
};

struct CeaCase {
    const char* name;
    std::vector<int> ingredients;
    std::vector<double> masses;
    double chamberPsia;
    double exhaustPsia;
    ChamberReference chamber;
    ExpansionReference shifting;
    // CEA stops a frozen expansion whose exit lies more than 50 K below the
    // range of a condensed product; then only the throat's c* is compared.
    bool frozenExit;
    ExpansionReference frozen;
    bool ions = false;     // option 2; CEA then had "ions" on its problem line
    CeaState state = {};   // for the Gibbs energy's test
    // Where the frozen expansion must fail: a part of what it says.
    const char* frozenFails = nullptr;
    // The chamber's phases fix its temperature at its pressure (a species and
    // the ones it is made of): its Cp is unbounded and its gamma the
    // isentrope's, where CEA prints the frozen ones off its singular
    // derivatives.  Those two are then not compared with CEA's.
    bool chamberPinned = false;
};

std::ostream& operator<<(std::ostream& out, const CeaCase& c) { return out << c.name; }

const std::vector<CeaCase> kCeaCases = {
    {"AP/HTPB/Al 68/14/18", {41, 42, 1}, {68, 14, 18}, 1000, 14.696,
     {3402.45, 27.923, 1.1338, 3.6770, {{"AL2O3(L)", 0.07764}, {"CO", 0.24549}, {"H", 0.03036}, {"H2", 0.31046}, {"H2O", 0.09401}, {"HCL", 0.12776}, {"N2", 0.07551}}},
     {3209.42, 2143.99, 10.309, 1583.2, 1.6335, 2586.2, 2826.1},
     false, {3113.81, 0, 0, 1558.9, 0, 0, 0}},
    {"AP/HTPB 80/20", {41, 42}, {80, 20}, 1000, 14.696,
     {2342.87, 22.087, 1.2385, 1.9790, {{"CO", 0.25963}, {"CO2", 0.05239}, {"H2", 0.21332}, {"H2O", 0.24684}, {"HCL", 0.15005}, {"N2", 0.07657}}},
     {2089.87, 1010.11, 8.049, 1430.1, 1.5685, 2243.1, 2412.2},
     true, {2081.41, 940.98, 7.593, 1426.7, 1.5595, 2225.0, 2384.2}},
    {"AN/HTPB 80/20", {18, 42}, {80, 20}, 1000, 14.696,
     {1341.02, 18.427, 1.2331, 3.0245, {{"CO", 0.18517}, {"CO2", 0.07047}, {"H2", 0.31947}, {"H2O", 0.23460}, {"N2", 0.18504}}},
     {1221.83, 817.17, 9.681, 1192.8, 1.6199, 1932.1, 2101.8},
     true, {1173.25, 485.18, 7.055, 1170.4, 1.5414, 1804.1, 1925.4}},
    {"KNO3/sucrose 65/35", {20, 11}, {65, 35}, 1000, 14.696,
     {1720.79, 41.993, 1.1235, 2.2976, {{"CO", 0.19831}, {"CO2", 0.14426}, {"H2", 0.11644}, {"H2O", 0.29655}, {"K2CO3(L)", 0.11395}, {"N2", 0.11958}}},
     {1626.89, 1144.56, 10.873, 921.9, 1.6484, 1519.7, 1667.0},
     false, {1612.50, 0, 0, 918.6, 0, 0, 0}},
    {"NC/NG 55/45", {48, 50}, {55, 45}, 1000, 14.696,
     {3179.49, 27.185, 1.1496, 3.2813, {{"CO", 0.26880}, {"CO2", 0.22214}, {"H2", 0.04452}, {"H2O", 0.28513}, {"N2", 0.14636}, {"OH", 0.01767}}},
     {2975.16, 1658.16, 8.890, 1542.3, 1.6006, 2468.6, 2670.2},
     true, {2879.27, 1487.49, 8.483, 1516.7, 1.5864, 2406.1, 2595.2}},
    {"HMX/GAP 70/30", {25, 46}, {70, 30}, 1000, 14.696,
     {2328.08, 20.175, 1.2782, 1.9085, {{"CO", 0.36144}, {"CO2", 0.01245}, {"H2", 0.28672}, {"H2O", 0.05619}, {"N2", 0.28229}}},
     {2039.51, 997.17, 8.006, 1474.7, 1.5541, 2291.8, 2465.3},
     true, {2034.32, 850.03, 7.119, 1472.6, 1.5441, 2273.8, 2427.9}},
    {"AP/HTPB/Al 68/14/18 500 psia", {41, 42, 1}, {68, 14, 18}, 500, 1,
     {3345.33, 27.738, 1.1305, 4.0500, {{"AL2O3(L)", 0.07689}, {"CL", 0.01012}, {"CO", 0.24392}, {"H", 0.03709}, {"H2", 0.30574}, {"H2O", 0.09335}, {"HCL", 0.12578}, {"N2", 0.07506}}},
     {3164.20, 1558.39, 48.154, 1576.9, 1.8796, 2964.0, 3115.9},
     false, {3058.99, 0, 0, 1550.0, 0, 0, 0}},
};

// The same propellants with ions (bench/print-references --ions).
const std::vector<CeaCase> kCeaIonCases = {
    {"AP/HTPB/Al 68/14/18", {41, 42, 1}, {68, 14, 18}, 1000, 14.696,
     {3402.41, 27.923, 1.1338, 3.6777, {{"AL2O3(L)", 0.07764}, {"CO", 0.24549}, {"H", 0.03036}, {"H2", 0.31046}, {"H2O", 0.09401}, {"HCL", 0.12775}, {"N2", 0.07551}}},
     {3209.40, 2143.99, 10.309, 1583.2, 1.6335, 2586.2, 2826.1},
     false, {3113.77, 0, 0, 1558.9, 0, 0, 0}, true},
    {"NC/NG 55/45", {48, 50}, {55, 45}, 1000, 14.696,
     {3179.49, 27.185, 1.1496, 3.2813, {{"CO", 0.26880}, {"CO2", 0.22214}, {"H2", 0.04452}, {"H2O", 0.28513}, {"N2", 0.14636}, {"OH", 0.01767}}},
     {2975.16, 1658.16, 8.890, 1542.4, 1.6006, 2468.6, 2670.2},
     true, {2879.27, 1487.49, 8.483, 1516.7, 1.5864, 2406.1, 2595.2}, true},
};

// Points where a solver goes wrong, each row named for its trap
// (bench/print-references --traps).  Two phases of one oxide pin the
// temperature at its melting point, at the throat or in the chamber: there
// the throat is not where u meets a sound speed from one phase's derivatives,
// and gamma is the isothermal one.  A cold exit brings ice and graphite in.
// The ingredients are ones whose data are settled (AN, metals, graphite,
// polyethylene), so that the traps stay where they are.
// CEA stops the frozen expansions of these before the throat.
const std::vector<CeaCase> kCeaTrapCases = {
    {"MgO melting at the throat: AN/Mg 70/30 100 psia", {18, 2}, {70, 30}, 100, 14.7,
     {3180.48, 34.291, 1.0904, 8.9355, {{"H", 0.02714}, {"H2", 0.09751}, {"H2O", 0.29838}, {"Mg", 0.01605}, {"MgO(L)", 0.26859}, {"N2", 0.21667}, {"OH", 0.03390}}},
     {3100.00, 2900.15, 1.993, 1425.2, 1.1881, 1693.3, 2110.9},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"ZrO2 melting at the throat: AN/Zr 70/30", {18, 4}, {70, 30}, 1000, 14.7,
     {3046.59, 35.788, 1.1288, 2.6850, {{"H2", 0.01808}, {"H2O", 0.52542}, {"N2", 0.27438}, {"NO", 0.01124}, {"O2", 0.02989}, {"OH", 0.03017}, {"ZrO2(L)", 0.10529}}},
     {2983.00, 1935.08, 9.865, 1370.8, 1.6146, 2213.3, 2412.1},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Al2O3 melting at the throat: AN/Al/C 80/8.75/11.25", {18, 1, 8}, {80, 8.75, 11.25}, 1000, 14.7,
     {2492.88, 25.392, 1.1882, 2.1054, {{"AL2O3(L)", 0.03950}, {"CO", 0.17162}, {"CO2", 0.05681}, {"H2", 0.15982}, {"H2O", 0.32667}, {"N2", 0.24372}}},
     {2327.00, 1268.55, 8.813, 1416.9, 1.5958, 2261.1, 2444.6},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Al2O3 melting in the chamber: AN/Al/C 80/7.4/12.6", {18, 1, 8}, {80, 7.4, 12.6}, 1000, 14.7,
     {2327.00, 24.699, 0.9998, 0.0000, {{"AL2O3(L)", 0.02961}, {"CO", 0.19029}, {"CO2", 0.06033}, {"H2", 0.17024}, {"H2O", 0.30682}, {"N2", 0.23875}}},
     {2174.56, 1142.40, 8.586, 1386.8, 1.5839, 2196.4, 2371.5},
     false, {0, 0, 0, 0, 0, 0, 0}},
    {"Cold exit with ice and graphite: AN/PE 85/15 10000 psia", {18, 38}, {85, 15}, 10000, 0.01,
     {1547.90, 19.083, 1.2292, 3.0013, {{"CO", 0.13127}, {"CO2", 0.06575}, {"H2", 0.24714}, {"H2O", 0.34513}, {"N2", 0.20160}}},
     {1405.33, 245.11, 23566.100, 1257.9, 2.1765, 2737.8, 2767.4},
     false, {1369.27, 0, 0, 1244.2, 0, 0, 0}},
};

// Faults bench/compare-drawn-with-cea found in the engine, a row for each
// trap (bench/print-references --drawn): ions all under the mixture
// properties' floor, which left the derivatives singular and gamma 8 % off;
// a spinel dropped for good at the exit; two sonic points where KCl boils
// off an aluminium-rich chamber; a frozen expansion with delta iron far
// below its range, which must fail without taking the run with it; the
// carbide CEA keeps above its range; the phase of lower Gibbs energy at a
// transition; elements only an inert alumina carries; copper that must come
// beside cuprite and graphite and turn the cuprite into itself, going below
// zero at its first step; lithium and chlorine always together, their rows
// of the equations alike; a nearly gasless nozzle whose converged step an
// ion of 1e-23 cut short; lead fluoride cooled 25 K past the end of its
// data; a flux maximum so flat (49 m/s at the throat) that the solutions'
// convergence moved it.  Set by hand beyond the printed rows: the delta
// iron and the lead fluoride the frozen expansions name, the carbide's
// chamber pinned, and no state of CEA's for the flat maximum (CEA's throat
// lies 0.12 % off it).
const std::vector<CeaCase> kCeaDrawnCases = {
    {"Ions below 1e-14 of the gas: RDX/IDP/NH4Cl/HTPB 65.6/18/11.4/5.1 with ions", {26, 57, 33, 42}, {65.6, 18, 11.4, 5.1}, 236, 2.87,
     {1255.370, 18.6805, 1.19134, 5.50484, {{"C(gr)", 0.09427}, {"CH4", 0.02568}, {"CO", 0.27234}, {"CO2", 0.01197}, {"H2", 0.36599}, {"H2O", 0.02554}, {"HCL", 0.03602}, {"N2", 0.16790}}},
     {1171.895, 832.341, 11.9228, 1159.83, 1.66480, 1930.87, 2099.04},
     false, {1095.300, 0, 0, 1122.75, 0, 0, 0},
     true},
    {"A spinel dropped for good: AN/PEG/magnalium 68/16.5/15.5", {18, 47, 5}, {68, 16.5, 15.5}, 4300, 12,
     {2701.335, 24.6846, 1.16804, 2.40034, {{"CO", 0.14647}, {"CO2", 0.02517}, {"H2", 0.25891}, {"H2O", 0.29929}, {"MgAL2O4(L)", 0.03288}, {"MgO(cr)", 0.03861}, {"N2", 0.19460}}},
     {2487.249, 1107.758, 33.3433, 1482.80, 1.82170, 2701.22, 2839.19},
     false, {2473.769, 0, 0, 1477.99, 0, 0, 0},
     false, {"exit", 1107.7581, 0.827367653, {{"CH4", 1.077697635e-06}, {"CO", 4.209460996e-03}, {"CO2", 3.280507958e-03}, {"H", 7.889503852e-10}, {"H2", 1.351426141e-02}, {"H2O", 1.096406473e-02}, {"HCHO,formaldehy", 6.060762405e-10}, {"HCN", 2.785423334e-09}, {"HCOOH", 8.301069264e-10}, {"HNCO", 7.256275578e-10}, {"MgAL2O4(cr)", 1.436195069e-03}, {"MgO(cr)", 1.752387378e-03}, {"N2", 8.494941252e-03}, {"NH3", 9.049757750e-07}}}},
    {"Two sonic points, KCl boiling off: KClO3/Al/KClO4/S/PBAN 17.6/68.7/12.3/1.4/0.02", {22, 1, 19, 10, 43}, {17.5629, 68.7143, 12.2728, 1.43114, 0.018903}, 4654.53, 0.3591,
     {3471.381, 695.8515, 0.29112, 24.11731, {{"AL(L)", 0.77474}, {"AL2O", 0.01117}, {"AL2O3(L)", 0.10125}, {"KCL", 0.02035}, {"KCL(L)", 0.06164}}},
     {3337.517, 1887.902, 1786.7678, 517.07, 2.71202, 1402.30, 1473.58},
     true, {3454.186, 3161.891, 1690.2227, 334.54, 2.58875, 866.04, 909.66},
     false},
    {"Frozen delta iron far below its range: HNF/B/Fe2O3/IPDI/CTPB", {24, 3, 14, 59, 44}, {5.29424, 30.8661, 12.862, 23.6927, 27.285}, 2374.92, 0.961164,
     {1686.924, 47.0052, 1.03835, 3.59018, {{"B2O3(L)", 0.03822}, {"B4C(cr)", 0.08706}, {"BN(cr)", 0.06141}, {"C(gr)", 0.42051}, {"CH4", 0.05088}, {"Fe(d)", 0.02765}, {"H2", 0.31155}}},
     {1617.789, 884.116, 251.8738, 886.66, 2.16968, 1923.78, 2014.16},
     false, {0, 0, 0, 0, 0, 0, 0},
     false, {}, "Fe(d)"},
    {"Al4C3 kept above its range: Al/triacetin/MAPO/sucrose/PETN 53.1/10.9/1.5/34.5/0.04 with ions", {1, 39, 61, 11, 30}, {53.1259, 10.8907, 1.46617, 34.476, 0.041308}, 3467.4, 0.626623,
     {2683.945, 60.5811, 1.06815, 2.15100, {{"AL2O3(L)", 0.13771}, {"AL4C3(cr)", 0.08517}, {"C(gr)", 0.22925}, {"C2H2,acetylene", 0.01021}, {"CH4", 0.01095}, {"CO", 0.04115}, {"H2", 0.45674}}},
     {2602.893, 1772.352, 588.5331, 984.51, 2.33428, 2298.12, 2402.84},
     false, {0, 0, 0, 0, 0, 0, 0},
     true, {"chamber", 2683.9455, 239.067883, {{"AL", 4.036813014e-05}, {"AL(L)", 1.073715142e-04}, {"AL(OH)2", 9.246302704e-09}, {"AL+", 2.653198692e-09}, {"AL-", 7.121718996e-12}, {"AL2", 6.079324272e-07}, {"AL2C2", 5.145447262e-06}, {"AL2O", 2.309136895e-04}, {"AL2O+", 1.624721981e-11}, {"AL2O2", 4.866760836e-08}, {"AL2O3(L)", 4.205125625e-03}, {"AL4C3(cr)", 2.600847088e-03}, {"ALC", 3.269834400e-09}, {"ALC2", 6.373638479e-08}, {"ALH", 8.469965874e-05}, {"ALH2", 1.705834832e-06}, {"ALH3", 2.608535320e-06}, {"ALN", 3.208137740e-09}, {"ALN(L)", 1.160235444e-04}, {"ALO", 4.549906660e-08}, {"ALO-", 7.922163938e-10}, {"ALO2-", 8.369155821e-16}, {"ALOH", 4.972435076e-05}, {"C(gr)", 7.000665315e-03}, {"C-", 4.858829145e-16}, {"C2-", 1.300278114e-12}, {"C2H", 1.225336738e-07}, {"C2H2,acetylene", 3.117173135e-04}, {"C2H2,vinylidene", 4.331979011e-07}, {"C2H3,vinyl", 8.379410244e-07}, {"C2H4", 2.538374671e-05}, {"C2H5", 1.177463829e-07}, {"C2H6", 3.144432063e-07}, {"C2N2", 3.273914494e-09}, {"C2O", 1.264648012e-09}, {"C3", 4.912026090e-10}, {"C3H3,1-propynl", 3.179732281e-09}, {"C3H3,2-propynl", 3.163823273e-06}, {"C3H4,allene", 8.726352120e-07}, {"C3H4,cyclo-", 1.397574588e-08}, {"C3H4,propyne", 1.924674525e-06}, {"C3H5,allyl", 7.833349167e-08}, {"C3H6,cyclo-", 1.096367080e-09}, {"C3H6,propylene", 1.730806211e-07}, {"C3H7,i-propyl", 1.890508131e-10}, {"C3H7,n-propyl", 2.829202343e-10}, {"C3H8", 7.351825398e-10}, {"C4H2,butadiyne", 2.874918254e-06}, {"C4H6,1butyne", 4.904577807e-09}, {"C4H6,2butyne", 2.642763123e-09}, {"C4H6,butadiene", 3.029136674e-08}, {"C4H8,1-butene", 3.711007380e-10}, {"C5H6,1,3cyclo-", 8.225419772e-10}, {"C6H2", 2.795456054e-08}, {"C6H6", 1.597640336e-09}, {"CH", 1.380023430e-09}, {"CH2", 1.577354418e-07}, {"CH2CO,ketene", 3.695769836e-07}, {"CH2OH", 2.052091345e-10}, {"CH3", 2.120171841e-05}, {"CH3CHO,ethanal", 1.635160190e-09}, {"CH3CN", 4.823411540e-07}, {"CH3CO,acetyl", 1.835394390e-09}, {"CH3OH", 6.364292961e-10}, {"CH4", 3.343369168e-04}, {"CN", 1.484590907e-08}, {"CN-", 1.577476083e-09}, {"CO", 1.256602336e-03}, {"CO2", 5.463413622e-08}, {"CP", 1.207897135e-08}, {"H", 5.254616558e-05}, {"H-", 1.041557560e-11}, {"H2", 1.394724436e-02}, {"H2-", 3.436624593e-14}, {"H2O", 4.052034318e-06}, {"HALO", 6.206312256e-09}, {"HCCO", 3.346512270e-09}, {"HCHO,formaldehy", 1.035425611e-07}, {"HCN", 5.448751956e-05}, {"HCO", 1.048317574e-07}, {"HCO+", 3.155680602e-16}, {"HNC", 7.102371770e-06}, {"HNCO", 4.493222660e-09}, {"HPO", 2.734393479e-09}, {"N2", 1.509947298e-05}, {"N2-", 1.213279092e-15}, {"NH", 5.747300357e-10}, {"NH2", 1.288047180e-08}, {"NH3", 8.142119140e-07}, {"NH4+", 1.699517737e-15}, {"OH", 4.208364327e-09}, {"OH-", 4.300679552e-14}, {"P", 7.120228266e-07}, {"P-", 5.825869829e-13}, {"P2", 2.016449862e-05}, {"P3", 1.557624887e-08}, {"P4", 3.339795313e-09}, {"PH", 5.102721964e-06}, {"PH2", 1.479991237e-05}, {"PH2-", 1.911754946e-11}, {"PH3", 6.616197857e-06}, {"PN", 4.342587316e-07}, {"PO", 5.120930111e-08}, {"PO-", 9.521035845e-14}, {"PO2-", 2.736074760e-14}, {"e-", 2.610152614e-10}}}, nullptr, true},
    {"Na2CO3 alpha and beta at 623 K: PBAN/DOA/NaHCO3/NC 29.1/38.4/31.6/0.9", {43, 55, 34, 48}, {29.1118, 38.3612, 31.6236, 0.903463}, 266.421, 95,
     {685.317, 38.7324, 1.10697, 2.79482, {{"C(gr)", 0.51789}, {"CH4", 0.25242}, {"CO2", 0.01632}, {"H2", 0.02299}, {"H2O", 0.15162}, {"Na2CO3(b)", 0.03276}}},
     {651.946, 623.000, 1.1408, 608.74, 0.88252, 537.22, 784.84},
     true, {648.334, 615.797, 1.1372, 607.56, 0.88314, 536.56, 782.93},
     false, {"exit", 623.0001, 6.54999392, {{"C(gr)", 2.990350226e-02}, {"C2H6", 1.958640196e-07}, {"CH4", 1.449958033e-02}, {"CO", 4.441892133e-06}, {"CO2", 8.026962928e-04}, {"H2", 1.054288126e-03}, {"H2O", 8.989809682e-03}, {"N2", 3.257195831e-04}, {"NH3", 4.489292758e-06}, {"Na2CO3(a)", 1.476768749e-03}, {"Na2CO3(b)", 4.054390962e-04}}}},
    {"Aluminium and oxygen only in an inert alumina: Fe/NH4Cl/Al2O3 29/70.4/0.6 with ions", {6, 33, 17}, {28.9549, 70.4477, 0.597373}, 1324.74, 5.43333,
     {773.409, 28.7710, 1.24162, 2.48533, {{"Fe(a)", 0.02232}, {"FeCL3", 0.12328}, {"H2", 0.63193}, {"N2", 0.14901}, {"NH3", 0.07182}}},
     {702.716, 390.013, 24.9905, 721.49, 1.74745, 1260.76, 1334.71},
     false, {680.479, 0, 0, 713.80, 0, 0, 0},
     true, {"exit", 390.0127, 0.374613458, {{"AL2O3(a)", 5.858823906e-05}, {"ALN(cr)", 9.944557579e-21}, {"Fe(a)", 7.949034971e-04}, {"FeCL3", 4.389966736e-03}, {"H2", 1.349478801e-02}, {"N2", 2.303279303e-03}, {"NH3", 8.563341602e-03}, {"NH4+", 2.808471848e-15}}}},
    {"Copper that cuprite beside graphite wants: basic copper carbonate/PE/BDNPF/PBAN 87.1/2.6/3.0/7.3", {299, 38, 249, 43}, {87.0892, 2.58917, 3.03754, 7.28406}, 223.373, 0.438341,
     {492.418, 63.4243, 1.16074, 0.95544, {{"C(gr)", 0.16111}, {"CH4", 0.03042}, {"CO2", 0.21857}, {"Cu(cr)", 0.27948}, {"H2O", 0.30038}}},
     {455.547, 288.569, 55.7409, 396.30, 1.89274, 750.09, 793.44},
     true, {452.657, 173.828, 41.1868, 394.67, 1.81002, 714.37, 746.27},
     false, {"exit", 288.5691, 0.0302224304, {{"C(gr)", 6.130374827e-03}, {"CH4", 6.667131109e-05}, {"CO2", 5.361573955e-03}, {"Cu(cr)", 7.877258231e-03}, {"H2", 1.244234018e-07}, {"H2O", 7.857144247e-03}, {"H2O(L)", 2.206889503e-03}, {"N2", 2.664874787e-04}, {"NH3", 2.209896796e-09}}}},
    {"Lithium and chlorine always together: LiClO4/carbon black 54.9/45.1 with ions", {63, 7}, {54.8649, 45.1351}, 1131.49, 0.119391,
     {1908.527, 46.0902, 1.13879, 2.35251, {{"C(gr)", 0.40162}, {"CO", 0.48406}, {"LiCL", 0.01842}, {"LiCL(L)", 0.08618}}},
     {1790.831, 874.971, 724.7733, 922.20, 2.15396, 1986.38, 2056.90},
     false, {1782.266, 0, 0, 921.20, 0, 0, 0},
     true, {"exit", 874.9711, 0.00823168763, {{"C", 5.172403195e-35}, {"C(gr)", 1.839811231e-02}, {"C2CL", 2.972171986e-30}, {"C2CL2", 2.098688014e-20}, {"C2CL3", 1.565502586e-25}, {"C2CL4", 3.740255348e-22}, {"C2CL6", 7.650289541e-32}, {"C2O", 9.149556672e-25}, {"C3O2", 1.398988171e-18}, {"CCL", 7.476053479e-25}, {"CCL2", 2.025371187e-20}, {"CCL3", 1.656019878e-19}, {"CCL4", 2.814813970e-19}, {"CL", 4.885421157e-09}, {"CL2", 4.802231196e-09}, {"CL2O", 3.629773494e-30}, {"CLO", 1.481310272e-23}, {"CO", 1.773439528e-02}, {"CO2", 1.446567735e-03}, {"COCL", 9.419887037e-15}, {"COCL2", 8.225988694e-12}, {"Li", 3.063266029e-20}, {"Li2CL2", 5.581499401e-05}, {"Li2O", 2.855135547e-32}, {"Li3CL3", 4.363676843e-06}, {"LiCL", 1.541618617e-05}, {"LiCL(cr)", 5.016745482e-03}, {"LiO", 4.077023341e-30}, {"O", 1.846055703e-25}, {"O2", 3.455206824e-27}}}},    {"A converged step damped by an ion of 1e-23: PB/cellulose/(NH4)2SO4/CaH2/NaBH4 with ions", {146, 194, 291, 112, 116}, {28.9747, 1.233, 5.17857, 11.5537, 53.0601}, 345.293, 1.17111,
     {532.134, 43.8167, 1.09565, 2.17357, {{"B4C(cr)", 0.07577}, {"BN(cr)", 0.01794}, {"CH4", 0.42514}, {"CaO(cr)", 0.04459}, {"H2", 0.09727}, {"NaH(cr)", 0.32104}}},
     {507.518, 300.200, 35.2351, 506.21, 1.86021, 941.66, 1002.15},
     false, {507.518, 0, 0, 506.21, 0, 0, 0},
     true, {"throat", 507.5181, 13.9272354, {{"B4C(cr)", 3.310294724e-03}, {"BN(cr)", 7.838039594e-04}, {"C2H6", 3.882325100e-09}, {"CH4", 1.857280901e-02}, {"CaH2(a)", 4.050083870e-04}, {"CaO(cr)", 1.947832547e-03}, {"CaS(cr)", 3.919019797e-04}, {"H2", 4.249543156e-03}, {"Na+", 4.753362171e-12}, {"NaH(cr)", 1.402498286e-02}}}},
    {"Lead fluoride cooled past its data: Viton/triacetin/PbO/fructose/diphenylmethane", {148, 39, 197, 227, 255}, {14.7793, 17.101, 6.88993, 60.0651, 1.16459}, 1134.92, 0.115389,
     {852.734, 32.6429, 1.13752, 2.92901, {{"C(gr)", 0.38259}, {"CH4", 0.11263}, {"CO2", 0.13056}, {"H2", 0.03827}, {"H2O", 0.23271}, {"HF", 0.08802}}},
     {801.593, 272.829, 567.7375, 732.16, 2.06527, 1512.10, 1554.36},
     false, {786.913, 0, 0, 725.83, 0, 0, 0},
     false, {"exit", 272.8288, 0.00795576051, {{"C(gr)", 2.905911488e-02}, {"CH4", 1.239046560e-03}, {"CO2", 1.424722206e-03}, {"H2", 6.186880119e-07}, {"H2F2", 4.759651123e-06}, {"H2O", 2.109895866e-02}, {"H2O(cr)", 1.160050300e-03}, {"H3F3", 3.046837638e-09}, {"HF", 4.402662602e-03}, {"N2", 2.407377859e-07}, {"NH4F(cr)", 9.259178935e-05}, {"PbF2(II)", 3.086893155e-04}}}, "PbF2(I)"},
    {"A flat flux maximum at 49 m/s: C6Cl6/Cr2O3/carbon black 17.7/30.5/51.8 with ions", {220, 90, 7}, {17.71, 30.4741, 51.8159}, 308.774, 17.8928,
     {311.796, 1076.1627, 1.00910, 0.71682, {{"C(gr)", 0.93996}, {"CCL4", 0.01887}, {"Cr2O3(I)", 0.04103}}},
     {310.100, 302.423, 4.3117, 80.61, 1.44348, 116.35, 136.49},
     true, {310.106, 302.362, 4.3029, 80.59, 1.44242, 116.25, 136.34},
     true},
};

class CeaReference : public testing::TestWithParam<CeaCase> {
protected:
    void SetUp() override
    {
        const CeaCase& c = GetParam();
        m_propellant = std::make_unique<TestPropellant>(MakeTestPropellant(c.ingredients, c.masses, c.ions));
        RocketInput input;
        input.chamberPressure = c.chamberPsia * kBarPerPsi;
        input.exitPressure = c.exhaustPsia * kBarPerPsi;
        m_result = ComputeRocket(m_propellant->system, m_propellant->propellant.enthalpy, input);
        if (c.frozenFails == nullptr) {
            ASSERT_TRUE(m_result.ok) << m_result.message;
        } else {
            // The run fails in part: its shifting expansion stands.
            ASSERT_EQ(m_result.status, "frozen-failed") << m_result.message;
            ASSERT_TRUE(m_result.shifting.computed) << m_result.shifting.failure;
        }
    }

    static void ExpectWithin(double ours, double cea, double fraction, const char* what)
    {
        EXPECT_NEAR(ours, cea, fraction * std::fabs(cea)) << what;
    }

    std::unique_ptr<TestPropellant> m_propellant;
    RocketResult m_result;
};

// Chamber temperature and molecular weight within 0.1 % of CEA's, the main
// species' mole fractions within 1 % of theirs.  Catches wrong thermodynamic
// data, a wrong propellant enthalpy or a missing product.
TEST_P(CeaReference, ChamberAgrees)
{
    const ChamberReference& cea = GetParam().chamber;
    const MixtureProperties& ours = m_result.chamber.properties;
    ExpectWithin(ours.temperature, cea.temperature, 0.001, "chamber temperature");
    ExpectWithin(ours.molecularWeight, cea.molecularWeight, 0.001, "molecular weight");
    if (GetParam().chamberPinned) {
        EXPECT_EQ(ours.cpEquilibrium, 0.0) << "unbounded, shown as 0";
        EXPECT_LT(ours.gammaEquilibrium, cea.gamma) << "the isentrope's, below the frozen one";
    } else {
        ExpectWithin(ours.gammaEquilibrium, cea.gamma, 0.002, "gamma");
        ExpectWithin(ours.cpEquilibrium, cea.cp, 0.005, "equilibrium cp");
    }
    const std::vector<double> fractions = MoleFractions(m_result.chamber.composition);
    const ChemicalSystem& s = m_propellant->system;
    for (const auto& [name, fraction] : cea.mainSpecies) {
        // A name can stand for several records (NASA's Cr2O3(I) either
        // side of Cr2O3(I')): the fractions of all of them.
        double named = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            named += s.species[j]->name == name ? fractions[j] : 0.0;
        ASSERT_GE(SpeciesIndex(s, name), 0) << name;
        ExpectWithin(named, fraction, 0.01, name.c_str());
    }
}

// Shifting equilibrium: c* and Isp within 0.1 %, exit temperature within
// 0.3 %, Ae/At within 0.5 %.  Catches a wrong throat, a wrong isentrope or a
// wrong condensed phase in the nozzle.
TEST_P(CeaReference, ShiftingExpansionAgrees)
{
    const ExpansionReference& cea = GetParam().shifting;
    const Performance& ours = m_result.shifting;
    ASSERT_TRUE(ours.computed) << ours.failure;
    ExpectWithin(ours.throat.properties.temperature, cea.throatTemperature, 0.001, "throat temperature");
    ExpectWithin(ours.exit.properties.temperature, cea.exitTemperature, 0.003, "exit temperature");
    ExpectWithin(ours.exit.areaRatio, cea.areaRatio, 0.005, "area ratio");
    ExpectWithin(ours.cstar, cea.cstar, 0.001, "c*");
    ExpectWithin(ours.cf, cea.cf, 0.001, "CF");
    ExpectWithin(ours.isp, cea.isp, 0.001, "Isp");
    ExpectWithin(ours.ispVacuum, cea.ispVacuum, 0.001, "vacuum Isp");
}

// Frozen composition: every value within 0.3 %.  Catches a frozen sound
// speed or entropy with equilibrium terms in it.
TEST_P(CeaReference, FrozenExpansionAgrees)
{
    const ExpansionReference& cea = GetParam().frozen;
    const Performance& ours = m_result.frozen;
    if (GetParam().frozenFails != nullptr) {
        EXPECT_FALSE(ours.computed);
        EXPECT_NE(ours.failure.find(GetParam().frozenFails), std::string::npos) << ours.failure;
        EXPECT_NE(m_result.message.find(GetParam().frozenFails), std::string::npos) << m_result.message;
        return;
    }
    ASSERT_TRUE(ours.computed) << ours.failure;
    if (cea.cstar == 0.0)
        return;  // CEA stopped before the throat: nothing to compare
    ExpectWithin(ours.throat.properties.temperature, cea.throatTemperature, 0.003, "throat temperature");
    ExpectWithin(ours.cstar, cea.cstar, 0.003, "c*");
    if (!GetParam().frozenExit)
        return;
    ExpectWithin(ours.exit.properties.temperature, cea.exitTemperature, 0.003, "exit temperature");
    ExpectWithin(ours.exit.areaRatio, cea.areaRatio, 0.003, "area ratio");
    ExpectWithin(ours.cf, cea.cf, 0.003, "CF");
    ExpectWithin(ours.isp, cea.isp, 0.003, "Isp");
    ExpectWithin(ours.ispVacuum, cea.ispVacuum, 0.003, "vacuum Isp");
}

double MassFluxAt(const ChemicalSystem& system, const EquilibriumResult& chamber, double pressure,
                  const Composition& start)
{
    Conditions conditions;
    conditions.held = Held::Entropy;
    conditions.pressure = pressure;
    conditions.entropy = chamber.properties.entropy;
    // Converged ten thousand times further than by default, as far as the
    // engine's search for the throat converges its points in an almost
    // gasless flow: near its flat maximum (49 m/s at the throat) the
    // default's error in the enthalpy drop moves a flux by 1e-4, more than
    // the maximum's own variation over 1 % of the pressure.  Where a state
    // cannot be carried that far (aluminium boiling with KCl), the default.
    EngineOptions options;
    options.convergence *= 1e-4;
    options.temperatureConvergence *= 1e-4;
    EquilibriumResult r = SolveEquilibrium(system, conditions, &start, options);
    if (!r.converged)
        r = SolveEquilibrium(system, conditions, &start);
    EXPECT_TRUE(r.converged) << r.failure;
    const double velocity = std::sqrt(2000.0 * (chamber.properties.enthalpy - r.properties.enthalpy));
    return r.properties.density * velocity;
}

// Physics before the reference: throat and exit keep the chamber's entropy
// and the propellant's atoms, and the throat holds the largest mass flux of
// the isentrope (a sweep of pressures around it, 0.5 % to 50 % away, finds
// none larger: no area ratio below 1).  Catches a throat placed where u
// meets a sound speed that is wrong at a melting point, or on the lower of
// two maxima of the flux.
TEST_P(CeaReference, ThroatIsTheFluxMaximumOnTheIsentrope)
{
    const ChemicalSystem& s = m_propellant->system;
    const EquilibriumResult& chamber = m_result.chamber;
    for (const FlowPoint* point : {&m_result.shifting.throat, &m_result.shifting.exit}) {
        EXPECT_NEAR(point->properties.entropy, chamber.properties.entropy, 1e-6);
        for (std::size_t i = 0; i < s.ElementCount(); ++i) {
            double amount = 0.0;
            for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
                amount += s.Atoms(j, i) * point->composition.moles[j];
            EXPECT_NEAR(amount, s.elementMoles[i], 1e-6 * 0.04 + 1e-7 * s.elementMoles[i]) << s.elements[i];
        }
    }
    const FlowPoint& throat = m_result.shifting.throat;
    for (double factor : {0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 0.995, 1.005, 1.02, 1.05, 1.1, 1.2, 1.3, 1.45}) {
        const double pressure = throat.properties.pressure * factor;
        if (pressure >= chamber.properties.pressure)
            continue;
        EXPECT_LE(MassFluxAt(s, chamber, pressure, throat.composition), throat.massFlux)
            << "at " << factor << " of the throat's pressure";
    }
}

// G/RT per gram of a composition at T and P (bar): sum n_j mu_j/RT, the
// gases mixed.
double GibbsOf(const ChemicalSystem& s, const std::vector<double>& moles, double t, double pressure)
{
    double gas = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j)
        gas += moles[j];
    double g = 0.0;
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        if (moles[j] <= 0.0)
            continue;
        const SpeciesProperties p = PropertiesAt(*s.species[j], t);
        g += moles[j] * (p.h - p.s + (s.IsCondensed(j) ? 0.0 : std::log(moles[j] / gas * pressure)));
    }
    return g;
}

// Physics first: the equilibrium is the composition of least Gibbs energy
// at its temperature and pressure, so CEA's state at the same station,
// taken at our temperature and pressure, has no less.  CEA's amounts hold
// its own element totals; the difference to ours is priced at our element
// potentials.  Catches a phase the solver dropped for good (Al2O3 and MgO
// where the spinel belongs), the wrong phase at a transition, a phase taken
// outside its range or a set of phases led astray.
TEST_P(CeaReference, GibbsEnergyNotAboveCeas)
{
    const CeaState& cea = GetParam().state;
    if (cea.station == nullptr)
        return;  // no state of CEA's kept for this row
    const ChemicalSystem& s = m_propellant->system;
    const std::string station = cea.station;
    const Composition& ours = station == "chamber" ? m_result.chamber.composition
                              : station == "throat" ? m_result.shifting.throat.composition
                                                    : m_result.shifting.exit.composition;
    std::vector<double> theirs(s.SpeciesCount(), 0.0);
    for (const auto& [name, amount] : cea.moles) {
        const int j = SpeciesIndex(s, name);
        ASSERT_GE(j, 0) << name;
        theirs[static_cast<std::size_t>(j)] += amount;
    }
    const double t = ours.temperature, pressure = ours.pressure;
    EXPECT_NEAR(pressure, cea.pressure, 1e-5 * cea.pressure);
    double priced = GibbsOf(s, theirs, t, pressure);
    for (std::size_t i = 0; i < s.ElementCount(); ++i) {
        double b = 0.0;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j)
            b += s.Atoms(j, i) * theirs[j];
        priced -= ours.lagrange[i] * (b - s.elementMoles[i]);
    }
    const double g = GibbsOf(s, ours.moles, t, pressure);
    // CEA converges to about 1e-6 of the amounts; the faults this catches
    // cost some 1e-3 of G.
    EXPECT_LE(g, priced + 1e-6 * std::fabs(g)) << "at " << station << ", " << t << " K";
}

std::string CaseName(const testing::TestParamInfo<CeaCase>& row)
{
    std::string name;
    for (const char* p = row.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Propellants, CeaReference, testing::ValuesIn(kCeaCases), CaseName);
INSTANTIATE_TEST_SUITE_P(PropellantsWithIons, CeaReference, testing::ValuesIn(kCeaIonCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Traps, CeaReference, testing::ValuesIn(kCeaTrapCases), CaseName);
INSTANTIATE_TEST_SUITE_P(FoundByTheDrawnComparison, CeaReference, testing::ValuesIn(kCeaDrawnCases), CaseName);

}  // namespace

namespace {

// The design table's row at Ae/At = 40 against CEA's supersonic area-ratio
// point of AP/HTPB/Al 68/14/18 at 1000 psia (T 1612.70 K, Isp 2932.5 m/s,
// Ivac 3091.4 m/s, Pc/P 398.66).  Catches a table point found on the wrong
// side of the throat or at the wrong area.
TEST(CeaReferenceTable, AreaRatio40)
{
    const TestPropellant p = MakeTestPropellant({41, 42, 1}, {68, 14, 18});
    RocketInput input;
    input.chamberPressure = 1000 * kBarPerPsi;
    input.exitPressure = 14.696 * kBarPerPsi;
    input.nozzleTable = true;
    const RocketResult r = ComputeRocket(p.system, p.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    const NozzleRow* row = nullptr;
    for (const NozzleRow& candidate : r.table) {
        if (std::fabs(candidate.point.areaRatio - 40.0) < 1e-4)
            row = &candidate;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->point.properties.temperature, 1612.70, 0.003 * 1612.70);
    EXPECT_NEAR(row->isp, 2932.5, 0.001 * 2932.5);
    EXPECT_NEAR(row->ispVacuum, 3091.4, 0.001 * 3091.4);
    EXPECT_NEAR(r.chamber.properties.pressure / row->point.properties.pressure, 398.66, 0.005 * 398.66);
}

// The ions of AP/HTPB 80/20, 1000 to 14.696 psia, at a few parts in 1e10
// to 1e36 of the moles: CEA's with its "ions" keyword and "trace=1e-30" on
// the output line (bench/print-references prints only the main species).
// Charge is balanced by these traces alone, so it is measured against the
// charges present; measured against the element amounts it passes at any
// ion amounts, and the chamber's electrons came out 45 times too few.
// Catches a charge balance left unconverged and ions held out of the
// iteration as traces.
const char* const kStations[] = {"chamber", "throat", "exit"};

RocketResult RocketOf(const TestPropellant& p, double chamberPsia, double exhaustPsia)
{
    RocketInput input;
    input.chamberPressure = chamberPsia * kBarPerPsi;
    input.exitPressure = exhaustPsia * kBarPerPsi;
    return ComputeRocket(p.system, p.propellant.enthalpy, input);
}

std::vector<const Composition*> Stations(const RocketResult& r)
{
    return {&r.chamber.composition, &r.shifting.throat.composition, &r.shifting.exit.composition};
}

// The net charge of the gases against the charges present.
void ExpectChargeBalanced(const ChemicalSystem& s, const std::vector<const Composition*>& stations)
{
    const auto charge = std::find(s.elements.begin(), s.elements.end(), "E");
    ASSERT_NE(charge, s.elements.end());
    const std::size_t e = static_cast<std::size_t>(charge - s.elements.begin());
    for (std::size_t k = 0; k < stations.size(); ++k) {
        double net = 0.0, charges = 0.0;
        for (std::size_t j = 0; j < s.gasCount; ++j) {
            net += s.Atoms(j, e) * stations[k]->moles[j];
            charges += std::fabs(s.Atoms(j, e)) * stations[k]->moles[j];
        }
        ASSERT_GT(charges, 0.0) << kStations[k];
        // The balance is set to 1e-9 of the charges; the amounts as the
        // report takes them round it a little.
        EXPECT_LE(std::fabs(net), 1e-8 * charges) << kStations[k];
    }
}

TEST(CeaReferenceIons, TraceIonsAsCea)
{
    const TestPropellant p = MakeTestPropellant({41, 42}, {80, 20}, true);
    const RocketResult r = RocketOf(p, 1000, 14.696);
    ASSERT_TRUE(r.ok) << r.message;
    const std::vector<const Composition*> stations = Stations(r);
    ExpectChargeBalanced(p.system, stations);
    const std::map<std::string, std::vector<double>> cea = {
        {"e-", {3.528e-13, 1.837e-14, 1.010e-25}},
        {"H3O+", {5.187e-10, 5.696e-11, 5.598e-22}},
        {"NH4+", {1.733e-11, 4.048e-12, 8.737e-19}},
        {"NO+", {7.251e-14, 1.127e-15, 4.402e-36}},
    };
    for (const auto& [name, fractions] : cea) {
        const int j = SpeciesIndex(p.system, name);
        ASSERT_GE(j, 0) << name;
        for (std::size_t k = 0; k < stations.size(); ++k) {
            // Ions go as exp(-E/RT): 1 % holds them to a temperature within
            // about 0.03 %, and CEA prints four digits.
            const double ours = MoleFractions(*stations[k])[static_cast<std::size_t>(j)];
            EXPECT_NEAR(ours, fractions[k], 0.01 * fractions[k]) << name << " at the " << kStations[k];
        }
    }
}

// A cold exit (AN/PE 85/15, 10000 to 0.01 psia, 245 K) holds ions far
// under the floor of the amounts: there the charges of one sign cannot
// fall further to meet the others.  Catches a charge balance demanded of
// them, under which the exit no longer converges.
TEST(CeaReferenceIons, ColdExitWithIonsConverges)
{
    const TestPropellant p = MakeTestPropellant({18, 38}, {85, 15}, true);
    const RocketResult r = RocketOf(p, 10000, 0.01);
    ASSERT_TRUE(r.ok) << r.message;
    // CEA's exit: 244.91 K with ice and graphite (the trap row without ions).
    EXPECT_NEAR(r.shifting.exit.properties.temperature, 244.91, 0.003 * 244.91);
    const std::vector<const Composition*> stations = Stations(r);
    ExpectChargeBalanced(p.system, {stations[0], stations[1]});
}

}  // namespace

namespace {

// The largest mole fraction of an ion among the gases of a state.
double LargestIonFraction(const ChemicalSystem& s, const Composition& x)
{
    const auto charge = std::find(s.elements.begin(), s.elements.end(), "E");
    if (charge == s.elements.end())
        return 0.0;
    const std::size_t e = static_cast<std::size_t>(charge - s.elements.begin());
    double largest = 0.0;
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        if (s.Atoms(j, e) != 0.0)
            largest = std::max(largest, x.moles[j] / x.gasMoles);
    }
    return largest;
}

// Physics first: ions that are all below 1e-12 of the gas carry no
// enthalpy worth counting, so the run without them has the same throat and
// exit.  Catches a converged step that a trace ion cut short (the throat
// 1e-4 of ln T off its isentrope: pressure +0.11 %, CF +0.06 %) and a flat
// flux maximum found by the solutions' noise (throat pressure 0.4 % away).
TEST_P(CeaReference, IonsOfNoWeightMoveNothing)
{
    const CeaCase& c = GetParam();
    if (!c.ions || LargestIonFraction(m_propellant->system, m_result.chamber.composition) > 1e-12)
        return;  // no ions, or ions that count
    const TestPropellant without = MakeTestPropellant(c.ingredients, c.masses, false);
    RocketInput input;
    input.chamberPressure = c.chamberPsia * kBarPerPsi;
    input.exitPressure = c.exhaustPsia * kBarPerPsi;
    const RocketResult r = ComputeRocket(without.system, without.propellant.enthalpy, input);
    ASSERT_TRUE(r.ok) << r.message;
    // The solutions are converged to about 1e-6 of the amounts; a throat
    // on a flat maximum is placed to some 1e-5 of its pressure.
    ExpectWithin(m_result.shifting.throat.properties.pressure, r.shifting.throat.properties.pressure, 1e-4,
                 "throat pressure");
    ExpectWithin(m_result.shifting.cstar, r.shifting.cstar, 1e-5, "c*");
    ExpectWithin(m_result.shifting.cf, r.shifting.cf, 1e-5, "CF");
    ExpectWithin(m_result.shifting.exit.areaRatio, r.shifting.exit.areaRatio, 1e-5, "Ae/At");
}

// Physics first for every row with ions: the gases' charges cancel at the
// chamber and the throat (at a cold exit they may all lie under the floor).
// Catches ions left out of a balance their amounts must keep.
TEST_P(CeaReference, ChargeBalancedWithIons)
{
    if (!GetParam().ions)
        return;  // no charge in this row
    ExpectChargeBalanced(m_propellant->system, {&m_result.chamber.composition, &m_result.shifting.throat.composition});
}

}  // namespace

namespace {

// ALN(L)'s data step at 2700 K, 68 kJ/mol in enthalpy with the entropy to
// match: a frozen composition holding it has no temperature of some
// entropies there, and the temperature search went back and forth without
// end, taking the run with it (Al/TMETN 52.7/47.3, 306 to 5.02 psia; CEA
// stops its frozen expansion before the throat).  Physics first: each
// frozen point keeps the chamber's entropy and composition; one in the step
// lies at 2700 K with an enthalpy between the two sides', and the report
// says so.
TEST(CeaReferenceFrozen, HeldAtTheStepOfAlnLiquid)
{
    const TestPropellant p = MakeTestPropellant({1, 51}, {52.6997, 47.3003});
    const RocketResult r = RocketOf(p, 306.055, 5.02016);
    ASSERT_TRUE(r.ok) << r.message;
    const Performance& frozen = r.frozen;
    ASSERT_TRUE(frozen.computed) << frozen.failure;
    EXPECT_NE(frozen.note.find("2700 K"), std::string::npos) << frozen.note;
    EXPECT_NE(frozen.note.find("ALN(L)"), std::string::npos) << frozen.note;
    for (const FlowPoint* point : {&frozen.throat, &frozen.exit}) {
        EXPECT_NEAR(point->properties.entropy, r.chamber.properties.entropy, 1e-9);
        EXPECT_EQ(point->composition.moles, r.chamber.composition.moles);
    }
    // Some point of the expansion past the chamber (2721 K) lies in the
    // step: the throat, at 2700 K, between its sides.
    const MixtureProperties& throat = frozen.throat.properties;
    EXPECT_NEAR(throat.temperature, 2700.0, 1e-6);
    // The data's record, held as its parts either side of the step.
    const auto aln = [&](double t) {
        for (const Species* species : p.system.species) {
            if (species->name == "ALN(L)" && Covers(*species, t))
                return PropertiesAt(*species, t).h;
        }
        ADD_FAILURE() << "no record of ALN(L) covers " << t << " K";
        return 0.0;
    };
    const double low = aln(2699.999);
    const double high = aln(2700.001);
    EXPECT_GT(high - low, 3.0);   // the step itself, in H/RT
    EXPECT_LT(throat.enthalpy, r.chamber.properties.enthalpy);
}

// The same step in a shifting expansion: an aluminium-lithium alloy with
// hexanitrostilbene passes 2700 K in the nozzle, where the iteration went
// back and forth across the step and the run failed.  Held as two parts of
// the record, the flow holds 2700 K while the nitride passes the step, as
// through a melting point.  Physics first: the run computes, its throat
// stands on that plateau with both parts, and no pressure around it carries
// more flux.  (CEA takes the step as a jump of its fit and places its
// throat off the plateau, 1.4 % in flux below it.)
TEST(CeaReferenceSteps, AluminiumNitridesStepPassedAsATransition)
{
    const TestPropellant p = MakeTestPropellant({125, 167}, {13.076072, 86.923928});
    const RocketResult r = RocketOf(p, 1830.944643, 0.540528);
    ASSERT_TRUE(r.ok) << r.message;
    const FlowPoint& throat = r.shifting.throat;
    EXPECT_NEAR(throat.properties.temperature, 2700.0, 1e-3);
    int parts = 0;
    for (std::size_t j = p.system.gasCount; j < p.system.SpeciesCount(); ++j)
        parts += p.system.species[j]->name == "ALN(L)" && throat.composition.moles[j] > 0.0 ? 1 : 0;
    EXPECT_EQ(parts, 2);
    for (double factor : {0.9, 0.95, 0.98, 1.02, 1.05, 1.1}) {
        // The fluxes as the search compares them: a part in a million.
        EXPECT_LE(MassFluxAt(p.system, r.chamber, throat.properties.pressure * factor, throat.composition),
                  throat.massFlux * (1.0 + 1e-6))
            << "at " << factor << " of the throat's pressure";
    }
}

}  // namespace
