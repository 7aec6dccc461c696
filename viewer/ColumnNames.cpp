#include "ColumnNames.h"

#include <QRegularExpression>

namespace {

// As the engine converts: 1 psi = 0.0689475729 bar; Isp in lbf s/lbm is
// Isp in N s/kg over standard gravity.
constexpr double kPascalPerPsi = 6894.75729;
constexpr double kStandardGravity = 9.80665;
constexpr double kMetrePerFoot = 0.3048;

const QString kDensityFactor = QStringLiteral(" (g/cm\u00b3)\u207f");

struct Place {
    const char* prefix;
    const char* station;    // "Throat": the quantity reads "Throat temperature"
    const char* qualifier;  // "shifting"
    const char* group;
};

// Longest first: "shifting_throat_" before "shifting_".
const Place kPlaces[] = {
    {"shifting_throat_", "Throat", "shifting", "Throat"},
    {"shifting_exit_", "Exit", "shifting", "Exit"},
    {"frozen_throat_", "Throat", "frozen", "Throat"},
    {"frozen_exit_", "Exit", "frozen", "Exit"},
    {"closed_vessel_", "Closed vessel", "", "Closed vessel"},
    {"vessel_", "Vessel", "", "Closed vessel"},
    {"chamber_", "Chamber", "", "Chamber"},
    {"throat_", "Throat", "", "Throat"},
    {"exit_", "Exit", "", "Exit"},
    {"shifting_", "", "shifting", "Performance"},
    {"frozen_", "", "frozen", "Performance"},
    {"delivered_", "", "delivered", "Performance"},
};

struct Suffix {
    const char* suffix;
    Unit unit;
};

// Longest first where one ends another: "_lbf_s_lbm_g_cm3_n" before
// "_lbf_s_lbm", "_Pa_s" before "_Pa", "_W_m_K" before "_K".
const Suffix kSuffixes[] = {
    {"_lbf_s_lbm_g_cm3_n", {QStringLiteral("lbf s/lbm") + kDensityFactor, Dimension::DensityImpulse, kStandardGravity}},
    {"_N_s_kg_g_cm3_n", {QStringLiteral("N s/kg") + kDensityFactor, Dimension::DensityImpulse, 1.0}},
    {"_m_s_g_cm3", {QStringLiteral("m/s g/cm\u00b3"), Dimension::None, 1.0}},
    {"_lbf_s_lbm", {QStringLiteral("lbf s/lbm"), Dimension::SpecificImpulse, kStandardGravity}},
    {"_N_s_kg", {QStringLiteral("N s/kg"), Dimension::SpecificImpulse, 1.0}},
    {"_kJ_kgK", {QStringLiteral("kJ/(kg K)"), Dimension::None, 1.0}},
    {"_kJ_kg_K", {QStringLiteral("kJ/(kg K)"), Dimension::None, 1.0}},
    {"_J_kg_K", {QStringLiteral("J/(kg K)"), Dimension::None, 1.0}},
    {"_J_g_K", {QStringLiteral("J/(g K)"), Dimension::None, 1.0}},
    {"_W_m_K", {QStringLiteral("W/(m K)"), Dimension::None, 1.0}},
    {"_mW_cm_K", {QStringLiteral("mW/(cm K)"), Dimension::None, 1.0}},
    {"_Pa_s", {QStringLiteral("Pa s"), Dimension::None, 1.0}},
    {"_mPa_s", {QStringLiteral("mPa s"), Dimension::None, 1.0}},
    {"_kJ_kg", {QStringLiteral("kJ/kg"), Dimension::None, 1.0}},
    {"_J_kg", {QStringLiteral("J/kg"), Dimension::None, 1.0}},
    {"_J_g", {QStringLiteral("J/g"), Dimension::None, 1.0}},
    {"_kJ_mol", {QStringLiteral("kJ/mol"), Dimension::None, 1.0}},
    {"_cal_g", {QStringLiteral("cal/g"), Dimension::None, 1.0}},
    {"_cm3_g", {QStringLiteral("cm\u00b3/g"), Dimension::None, 1.0}},
    {"_kg_m3", {QStringLiteral("kg/m\u00b3"), Dimension::None, 1.0}},
    {"_g_cm3", {QStringLiteral("g/cm\u00b3"), Dimension::None, 1.0}},
    {"_g_mol", {QStringLiteral("g/mol"), Dimension::None, 1.0}},
    {"_mol_kg", {QStringLiteral("mol/kg"), Dimension::None, 1.0}},
    {"_ft_s", {QStringLiteral("ft/s"), Dimension::Velocity, kMetrePerFoot}},
    {"_m_s", {QStringLiteral("m/s"), Dimension::Velocity, 1.0}},
    {"_psia", {QStringLiteral("psia"), Dimension::Pressure, kPascalPerPsi}},
    {"_MPa", {QStringLiteral("MPa"), Dimension::Pressure, 1e6}},
    {"_kPa", {QStringLiteral("kPa"), Dimension::Pressure, 1e3}},
    {"_Pa", {QStringLiteral("Pa"), Dimension::Pressure, 1.0}},
    {"_bar", {QStringLiteral("bar"), Dimension::Pressure, 1e5}},
    {"_atm", {QStringLiteral("atm"), Dimension::Pressure, 101325.0}},
    {"_K", {QStringLiteral("K"), Dimension::None, 1.0}},
    {"_pct", {QStringLiteral("%"), Dimension::None, 1.0}},
    {"_percent", {QStringLiteral("%"), Dimension::None, 1.0}},
};

enum class Kind {
    Property,     // of a place: "Chamber temperature"
    Performance,  // of an expansion: "Isp, shifting"
};

struct Quantity {
    const char* stem;
    const char* words;
    Kind kind;
    Dimension impliedDimension;  // an impulse written in m/s is in N s/kg
};

const Quantity kQuantities[] = {
    {"temperature", "temperature", Kind::Property, Dimension::None},
    {"pressure", "pressure", Kind::Property, Dimension::None},
    {"molecular_weight", "molecular weight", Kind::Property, Dimension::None},
    {"gamma", "gamma", Kind::Property, Dimension::None},
    {"cp", "Cp", Kind::Property, Dimension::None},
    {"cv", "Cv", Kind::Property, Dimension::None},
    {"enthalpy", "enthalpy", Kind::Property, Dimension::None},
    {"entropy", "entropy", Kind::Property, Dimension::None},
    {"internal_energy", "internal energy", Kind::Property, Dimension::None},
    {"density", "density", Kind::Property, Dimension::None},
    {"sound_speed", "sound speed", Kind::Property, Dimension::None},
    {"velocity", "velocity", Kind::Property, Dimension::None},
    {"mach", "Mach number", Kind::Property, Dimension::None},
    {"viscosity", "viscosity", Kind::Property, Dimension::None},
    {"thermal_conductivity", "thermal conductivity", Kind::Property, Dimension::None},
    {"conductivity", "thermal conductivity", Kind::Property, Dimension::None},
    {"prandtl", "Prandtl number", Kind::Property, Dimension::None},
    {"prandtl_number", "Prandtl number", Kind::Property, Dimension::None},
    // The engine's transport properties without the reactions' part.
    {"frozen_conductivity", "thermal conductivity (frozen composition)", Kind::Property, Dimension::None},
    {"frozen_prandtl", "Prandtl number (frozen composition)", Kind::Property, Dimension::None},
    {"condensed_fraction", "condensed mass fraction", Kind::Property, Dimension::None},
    {"condensed_mass_fraction", "condensed mass fraction", Kind::Property, Dimension::None},
    {"mole_fraction", "mole fraction", Kind::Property, Dimension::None},
    {"impetus", "impetus", Kind::Property, Dimension::None},
    {"covolume", "covolume", Kind::Property, Dimension::None},
    // The closed vessel's: "Vessel force", "Vessel heat of explosion".
    {"loading_density", "loading density", Kind::Property, Dimension::None},
    {"ideal_pressure", "pressure, ideal gas", Kind::Property, Dimension::None},
    {"force", "force", Kind::Property, Dimension::None},
    {"gas", "gas", Kind::Property, Dimension::None},
    {"heat_of_explosion", "heat of explosion, water liquid", Kind::Property, Dimension::None},
    {"heat_of_explosion_water_gas", "heat of explosion, water gas", Kind::Property, Dimension::None},
    {"cstar", "c*", Kind::Performance, Dimension::None},
    {"cf", "CF", Kind::Performance, Dimension::None},
    {"area_ratio", "Ae/At", Kind::Performance, Dimension::None},
    {"isp", "Isp", Kind::Performance, Dimension::SpecificImpulse},
    {"ivac", "Vacuum Isp", Kind::Performance, Dimension::SpecificImpulse},
    {"isp_vacuum", "Vacuum Isp", Kind::Performance, Dimension::SpecificImpulse},
    {"isp_sea_level", "Sea-level Isp", Kind::Performance, Dimension::SpecificImpulse},
    {"delivered_isp", "Delivered Isp", Kind::Performance, Dimension::SpecificImpulse},
    {"isp_efficiency", "Isp efficiency", Kind::Performance, Dimension::None},
    {"density_isp", "Density-Isp", Kind::Performance, Dimension::DensityImpulse},
    {"exit_mach", "Exit Mach number", Kind::Performance, Dimension::None},
    {"exhaust_pressure", "Exhaust pressure", Kind::Performance, Dimension::None},
};

// Quantities whose column carries no unit suffix and still has a unit.
Unit ImpliedUnit(const QString& stem)
{
    if (stem == QLatin1String("molecular_weight"))
        return {QStringLiteral("g/mol"), Dimension::None, 1.0};
    // The results file's density-Isp: Isp in lbf s/lbm times the density's power.
    if (stem == QLatin1String("density_isp"))
        return {QStringLiteral("lbf s/lbm") + kDensityFactor, Dimension::DensityImpulse, kStandardGravity};
    return {};
}

// Quantities that are plain numbers.
bool IsPlainNumber(const QString& stem)
{
    for (const char* plain : {"gamma", "cf", "area_ratio", "mach", "exit_mach", "prandtl", "prandtl_number", "frozen_prandtl",
                              "condensed_fraction", "condensed_mass_fraction", "mole_fraction", "isp_efficiency"}) {
        if (stem == QLatin1String(plain))
            return true;
    }
    return false;
}

const Quantity* FindQuantity(const QString& stem)
{
    for (const Quantity& quantity : kQuantities) {
        if (stem == QLatin1String(quantity.stem))
            return &quantity;
    }
    return nullptr;
}

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The name's own words where its quantity is not known: "burn_rate" gives
// "burn rate".
QString WordsOfStem(const QString& stem)
{
    return QString(stem).replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool TakeSuffix(QString& text, const QString& suffix)
{
    if (!text.endsWith(suffix) || text.size() == suffix.size())
        return false;
    text.chop(suffix.size());
    return true;
}

// The few columns that are not figures.
bool DescribeSpecial(const QString& column, ColumnName& name)
{
    static const QRegularExpression mass(QStringLiteral("^mass_(\\d+)$"));
    const QRegularExpressionMatch match = mass.match(column);
    name.known = true;
    name.figure = name.stem = column;
    if (match.hasMatch()) {
        name.quantity = QStringLiteral("Weight of component %1").arg(match.captured(1));
        name.group = QStringLiteral("Inputs");
        return true;
    }
    const struct {
        const char* column;
        const char* words;
        const char* group;
    } special[] = {
        {"run", "Run", "Inputs"},         {"status", "Status", "Inputs"},
        {"species", "Species", "Species"}, {"phase", "Phase", "Species"},
    };
    for (const auto& entry : special) {
        if (column == QLatin1String(entry.column)) {
            name.quantity = QString::fromLatin1(entry.words);
            name.group = QString::fromLatin1(entry.group);
            return true;
        }
    }
    name.known = false;
    return false;
}

}  // namespace

QString ColumnName::Words() const
{
    return qualifier.isEmpty() ? quantity : quantity + QStringLiteral(", ") + qualifier;
}

ColumnName DescribeColumn(const QString& column)
{
    ColumnName name;
    name.column = column;
    if (DescribeSpecial(column, name))
        return name;

    QString rest = column;
    bool uncertainty = TakeSuffix(rest, QStringLiteral("_uncertainty"));
    bool unitKnown = false;
    for (const Suffix& suffix : kSuffixes) {
        if (TakeSuffix(rest, QString::fromLatin1(suffix.suffix))) {
            name.unit = suffix.unit;
            unitKnown = true;
            break;
        }
    }
    uncertainty = TakeSuffix(rest, QStringLiteral("_uncertainty")) || uncertainty;

    const Place* place = nullptr;
    for (const Place& candidate : kPlaces) {
        if (rest.startsWith(QLatin1String(candidate.prefix)) && rest.size() > int(qstrlen(candidate.prefix))) {
            place = &candidate;
            break;
        }
    }
    const QString stem = place ? rest.mid(int(qstrlen(place->prefix))) : rest;
    name.stem = stem;
    name.figure = uncertainty ? rest + QStringLiteral("_uncertainty") : rest;
    const Quantity* quantity = FindQuantity(stem);
    if (!unitKnown) {
        name.unit = ImpliedUnit(stem);
        unitKnown = !name.unit.text.isEmpty() || IsPlainNumber(stem);
    }
    // An impulse written in m/s is one in N s/kg.
    if (quantity && quantity->impliedDimension == Dimension::SpecificImpulse
        && name.unit.dimension == Dimension::Velocity && name.unit.toBase == 1.0)
        name.unit = {QStringLiteral("N s/kg"), Dimension::SpecificImpulse, 1.0};

    // The table's words keep their case ("c*", "CF"); a property reads
    // "Chamber temperature", or "Temperature" without a place.
    const bool performance = quantity && quantity->kind == Kind::Performance;
    QString words = quantity ? QString::fromLatin1(quantity->words) : WordsOfStem(stem);
    if (place && *place->station && !performance)
        words = QString::fromLatin1(place->station) + QLatin1Char(' ') + words;
    else if (place && *place->station && performance)
        words += QStringLiteral(", ") + QString::fromLatin1(place->station).toLower();
    else if (!performance)
        words = Capitalised(words);
    name.quantity = words + (uncertainty ? QStringLiteral(" uncertainty") : QString());
    name.qualifier = place ? QString::fromLatin1(place->qualifier) : QString();
    if (place)
        name.group = QString::fromLatin1(place->group);
    else
        name.group = performance ? QStringLiteral("Performance") : QStringLiteral("Other");
    // The chamber pressure and the exhaust pressure are the runs' inputs.
    if (rest == QLatin1String("chamber_pressure") || rest == QLatin1String("exhaust_pressure"))
        name.group = QStringLiteral("Inputs");
    name.known = quantity != nullptr && unitKnown;
    return name;
}

QString WithUnit(const QString& words, const Unit& unit)
{
    return unit.text.isEmpty() ? words : words + QStringLiteral(" (") + unit.text + QLatin1Char(')');
}

Unit ShownUnit(const Unit& unit, UnitSystem system)
{
    const bool si = system == UnitSystem::SI;
    switch (unit.dimension) {
    case Dimension::Pressure:
        return si ? Unit{QStringLiteral("MPa"), Dimension::Pressure, 1e6}
                  : Unit{QStringLiteral("psia"), Dimension::Pressure, kPascalPerPsi};
    case Dimension::Velocity:
        return si ? Unit{QStringLiteral("m/s"), Dimension::Velocity, 1.0}
                  : Unit{QStringLiteral("ft/s"), Dimension::Velocity, kMetrePerFoot};
    case Dimension::SpecificImpulse:
        return si ? Unit{QStringLiteral("N s/kg"), Dimension::SpecificImpulse, 1.0}
                  : Unit{QStringLiteral("lbf s/lbm"), Dimension::SpecificImpulse, kStandardGravity};
    case Dimension::DensityImpulse:
        return si ? Unit{QStringLiteral("N s/kg") + kDensityFactor, Dimension::DensityImpulse, 1.0}
                  : Unit{QStringLiteral("lbf s/lbm") + kDensityFactor, Dimension::DensityImpulse, kStandardGravity};
    case Dimension::None:
        break;
    }
    return unit;
}

double Convert(double value, const Unit& from, const Unit& to)
{
    if (from.dimension != to.dimension || from.toBase == to.toBase)
        return value;
    return value * from.toBase / to.toBase;
}

int ShownDecimals(const ColumnName& name, const Unit& shown)
{
    const QString& stem = name.stem;
    const QString& unit = shown.text;
    if (stem.startsWith(QLatin1String("mass_")))
        return 4;
    if (stem == QLatin1String("run"))
        return 0;
    switch (shown.dimension) {
    case Dimension::Pressure:
        // The report's summary: the chamber's pressure to 0.1 psia, the
        // exhaust's to 0.001.
        if (name.figure == QLatin1String("chamber_pressure"))
            return unit == QLatin1String("psia") ? 1 : 3;
        return unit == QLatin1String("psia") ? 3 : unit == QLatin1String("MPa") ? 5 : 4;
    case Dimension::Velocity:
        return 1;
    case Dimension::SpecificImpulse:
    case Dimension::DensityImpulse:
        return unit.startsWith(QLatin1String("lbf")) ? 2 : 1;
    case Dimension::None:
        break;
    }
    if (unit == QLatin1String("K"))
        return 1;
    const struct {
        const char* stem;
        int decimals;
    } fixed[] = {
        {"molecular_weight", 3}, {"gamma", 4}, {"cp", 4}, {"cv", 4}, {"cf", 4}, {"area_ratio", 4},
        {"mach", 3}, {"exit_mach", 3}, {"enthalpy", 2}, {"entropy", 4}, {"internal_energy", 2},
        {"prandtl", 4}, {"prandtl_number", 4}, {"condensed_fraction", 4}, {"condensed_mass_fraction", 4},
        {"impetus", 1}, {"isp_efficiency", 4}, {"force", 1}, {"covolume", 4}, {"loading_density", 4},
        {"gas", 4}, {"heat_of_explosion", 1}, {"heat_of_explosion_water_gas", 1},
    };
    for (const auto& entry : fixed) {
        if (stem == QLatin1String(entry.stem))
            return entry.decimals;
    }
    return -1;
}

QString UnitSystemKey(UnitSystem system)
{
    return system == UnitSystem::US ? QStringLiteral("US") : QStringLiteral("SI");
}

UnitSystem UnitSystemFromKey(const QString& key)
{
    return key == QLatin1String("US") ? UnitSystem::US : UnitSystem::SI;
}
