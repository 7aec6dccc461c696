#include <QTest>

#include <string>

#include "CaseCsv.h"
#include "CaseFigures.h"
#include "ColumnNames.h"
#include "IngredientNames.h"
#include "ResultsCsv.h"
#include "ResultsTable.h"

namespace {

QStringList HeaderOf(const std::string& csv)
{
    return QString::fromStdString(csv.substr(0, csv.find('\n'))).split(QLatin1Char(','));
}

// Every column the engine writes: the case's table of ten components, its
// species table and the results file.
QStringList EngineColumns()
{
    CaseOutcome outcome;
    outcome.deck.componentCount = 10;
    return HeaderOf(FormatCaseCsv(outcome)) + HeaderOf(FormatSpeciesCsv(outcome)) + HeaderOf(ResultsCsvHeader());
}

ResultsTable Table(const QByteArray& csv)
{
    return ParseResultsTable(csv);
}

}  // namespace

// The words and units of the case's tables, the series' varying input, the
// ingredients' names and the figures as the window rounds and copies them.
class CaseTablesTest : public QObject {
    Q_OBJECT

private slots:
    // Every column the engine writes has words and a unit read from its
    // name.  Catches a new column the window would show as its raw name:
    // the message lists each such column.
    void everyEngineColumnHasWords()
    {
        const QStringList columns = EngineColumns();
        QVERIFY(columns.size() > 60);
        QStringList unknown;
        for (const QString& column : columns) {
            if (!DescribeColumn(column).known)
                unknown << column;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("columns without words or unit: ") + unknown.join(", ")));
    }

    // Rows of the table and of the families colleagues add to it: the
    // places, the quantities and the unit suffixes read by rule.  Catches a
    // wrong word, unit or group, a place read as part of the quantity, and
    // a unit suffix left in the words.
    void columnInWordsAndUnit_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("group");
        const auto row = [](const char* name, const char* column, const QString& header, const char* group) {
            QTest::newRow(name) << QString::fromLatin1(column) << header << QString::fromLatin1(group);
        };
        row("chamber pressure", "chamber_pressure_psia", "Chamber pressure (psia)", "Inputs");
        row("exhaust pressure", "exhaust_pressure_psia", "Exhaust pressure (psia)", "Inputs");
        row("a component's weight", "mass_3", "Weight of component 3", "Inputs");
        row("chamber temperature", "chamber_temperature_K", "Chamber temperature (K)", "Chamber");
        row("chamber molecular weight", "chamber_molecular_weight_g_mol", "Chamber molecular weight (g/mol)", "Chamber");
        row("throat pressure, shifting", "shifting_throat_pressure_psia", "Throat pressure, shifting (psia)", "Throat");
        row("exit temperature, frozen", "frozen_exit_temperature_K", "Exit temperature, frozen (K)", "Exit");
        row("exit gamma, frozen", "frozen_exit_gamma", "Exit gamma, frozen", "Exit");
        row("Isp, shifting", "shifting_isp_N_s_kg", "Isp, shifting (N s/kg)", "Performance");
        row("Isp in US units", "frozen_isp_lbf_s_lbm", "Isp, frozen (lbf s/lbm)", "Performance");
        row("vacuum Isp", "shifting_ivac_N_s_kg", "Vacuum Isp, shifting (N s/kg)", "Performance");
        row("c*", "shifting_cstar_m_s", "c*, shifting (m/s)", "Performance");
        row("CF", "frozen_cf", "CF, frozen", "Performance");
        row("area ratio", "shifting_area_ratio", "Ae/At, shifting", "Performance");
        row("density-Isp", "shifting_density_isp_lbf_s_lbm_g_cm3_n",
            QStringLiteral("Density-Isp, shifting (lbf s/lbm (g/cm\u00b3)\u207f)"), "Performance");
        row("exit Mach number", "shifting_exit_mach", "Exit Mach number, shifting", "Exit");
        row("species mole fraction", "shifting_throat_mole_fraction", "Throat mole fraction, shifting", "Throat");
        row("results file's Isp in m/s", "isp_m_s", "Isp (N s/kg)", "Performance");
        row("results file's density-Isp", "density_isp", QStringLiteral("Density-Isp (lbf s/lbm (g/cm\u00b3)\u207f)"),
            "Performance");
        row("results file's Cp", "chamber_cp_kJ_kgK", "Chamber Cp (kJ/(kg K))", "Chamber");
        // Families that are coming: transport, condensed fraction,
        // uncertainty, delivered Isp, closed vessel.
        row("viscosity", "chamber_viscosity_Pa_s", "Chamber viscosity (Pa s)", "Chamber");
        row("conductivity", "shifting_exit_thermal_conductivity_W_m_K",
            "Exit thermal conductivity, shifting (W/(m K))", "Exit");
        row("Prandtl number", "shifting_throat_prandtl", "Throat Prandtl number, shifting", "Throat");
        row("condensed fraction", "chamber_condensed_mass_fraction", "Chamber condensed mass fraction", "Chamber");
        // The engine's transport columns, the reactions' part left out in the frozen ones.
        row("engine's conductivity", "chamber_conductivity_W_m_K", "Chamber thermal conductivity (W/(m K))", "Chamber");
        row("frozen conductivity", "shifting_exit_frozen_conductivity_W_m_K",
            "Exit thermal conductivity (frozen composition), shifting (W/(m K))", "Exit");
        row("frozen Prandtl number", "chamber_frozen_prandtl", "Chamber Prandtl number (frozen composition)", "Chamber");
        row("uncertainty after the unit", "shifting_isp_N_s_kg_uncertainty", "Isp uncertainty, shifting (N s/kg)",
            "Performance");
        row("uncertainty before the unit", "chamber_temperature_uncertainty_K", "Chamber temperature uncertainty (K)",
            "Chamber");
        row("delivered Isp", "delivered_isp_N_s_kg", "Isp, delivered (N s/kg)", "Performance");
        row("closed vessel pressure", "closed_vessel_pressure_MPa", "Closed vessel pressure (MPa)", "Closed vessel");
        row("closed vessel impetus", "closed_vessel_impetus_J_g", "Closed vessel impetus (J/g)", "Closed vessel");
    }
    void columnInWordsAndUnit()
    {
        QFETCH(QString, column);
        QFETCH(QString, header);
        QFETCH(QString, group);
        const ColumnName name = DescribeColumn(column);
        QVERIFY(name.known);
        QCOMPARE(WithUnit(name.Words(), name.unit), header);
        QCOMPARE(name.group, group);
    }

    // A column whose quantity or unit the rules do not know is still shown
    // in words made from its name, and marked unknown, so that the table's
    // test lists it.  Catches an unknown column passed off as known.
    void unknownColumnMarked()
    {
        const ColumnName rate = DescribeColumn(QStringLiteral("burn_rate_mm_s"));
        QVERIFY(!rate.known);
        QVERIFY(rate.Words().startsWith(QStringLiteral("Burn rate")));
        QVERIFY(!DescribeColumn(QStringLiteral("chamber_temperature_degF")).known);
    }

    // The twin of a figure in the other units shares its figure, so the
    // window shows it once.  Catches Isp listed twice after a unit change.
    void twinsShareTheirFigure()
    {
        QCOMPARE(DescribeColumn(QStringLiteral("shifting_isp_N_s_kg")).figure,
                 DescribeColumn(QStringLiteral("shifting_isp_lbf_s_lbm")).figure);
        QVERIFY(DescribeColumn(QStringLiteral("shifting_isp_N_s_kg")).figure
                != DescribeColumn(QStringLiteral("frozen_isp_N_s_kg")).figure);
        QVERIFY(DescribeColumn(QStringLiteral("shifting_isp_N_s_kg")).figure
                != DescribeColumn(QStringLiteral("shifting_isp_N_s_kg_uncertainty")).figure);
    }

    // The conversions of the unit choice, with the engine's constants.
    // Catches a factor turned over or the wrong quantity converted.
    void convertsBetweenSystems_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("system");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("shown");
        QTest::newRow("psia to MPa") << "chamber_pressure_psia" << int(UnitSystem::SI) << 1000.0 << "MPa"
                                     << 6.89475729;
        QTest::newRow("psia stays") << "chamber_pressure_psia" << int(UnitSystem::US) << 1000.0 << "psia" << 1000.0;
        QTest::newRow("N s/kg to lbf s/lbm") << "shifting_isp_N_s_kg" << int(UnitSystem::US) << 2451.735
                                             << "lbf s/lbm" << 2451.735 / 9.80665;
        QTest::newRow("lbf s/lbm to N s/kg") << "frozen_isp_lbf_s_lbm" << int(UnitSystem::SI) << 250.0 << "N s/kg"
                                             << 250.0 * 9.80665;
        QTest::newRow("m/s to ft/s") << "shifting_cstar_m_s" << int(UnitSystem::US) << 1567.2 << "ft/s"
                                     << 1567.2 / 0.3048;
        QTest::newRow("kelvin stays") << "chamber_temperature_K" << int(UnitSystem::US) << 3263.4 << "K" << 3263.4;
    }
    void convertsBetweenSystems()
    {
        QFETCH(QString, column);
        QFETCH(int, system);
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(double, shown);
        const Unit from = DescribeColumn(column).unit;
        const Unit to = ShownUnit(from, static_cast<UnitSystem>(system));
        QCOMPARE(to.text, unit);
        QVERIFY2(std::abs(Convert(value, from, to) / shown - 1.0) < 1e-12, qPrintable(QString::number(Convert(value, from, to), 'g', 17)));
    }

    // The input the series varies, found from the runs.  Catches a series
    // plotted against an input that stays put, against the ingredient that
    // only makes room for the one swept, or a constant input taken for one
    // that varies.
    void findsTheSeriesInput_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("input");
        const QByteArray head = "run,status,chamber_pressure_psia,exhaust_pressure_psia,mass_1,mass_2,mass_3\n";
        QTest::newRow("chamber pressure series") << head + "1,ok,500,14.696,68,14,18\n2,ok,1000,14.696,68,14,18\n"
                                                          "3,ok,2000,14.696,68,14,18\n"
                                                 << "chamber_pressure_psia";
        QTest::newRow("exhaust pressure series") << head + "1,ok,1000,14.696,68,14,18\n2,ok,1000,5,68,14,18\n"
                                                          "3,ok,1000,1,68,14,18\n"
                                                 << "exhaust_pressure_psia";
        QTest::newRow("aluminium swept up, AP makes room")
            << head + "1,ok,1000,14.696,78,14,8\n2,ok,1000,14.696,73,14,13\n3,ok,1000,14.696,68,14,18\n"
            << "mass_3";
        QTest::newRow("binder swept down alone") << head + "1,ok,1000,14.696,68,16,16\n2,ok,1000,14.696,68,14,16\n"
                                                          "3,ok,1000,14.696,68,12,16\n"
                                                 << "mass_2";
        QTest::newRow("chamber pressure with more values than the exhaust's")
            << head + "1,ok,500,14.696,68,14,18\n2,ok,1000,14.696,68,14,18\n3,ok,2000,5,68,14,18\n"
            << "chamber_pressure_psia";
        QTest::newRow("one run") << head + "1,ok,1000,14.696,68,14,18\n" << "";
        QTest::newRow("repeated run") << head + "1,ok,1000,14.696,68,14,18\n2,ok,1000,14.696,68,14,18\n" << "";
    }
    void findsTheSeriesInput()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, input);
        QCOMPARE(Table(csv).SeriesInput(), input);
    }

    // Catches a long name where a short one is in parentheses, a common
    // name taken for an abbreviation ("octogen"), a binder's description
    // taken for its name, and a name without parentheses cut.
    void shortIngredientNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("abbreviation") << "Ammonium perchlorate (AP)" << "AP";
        QTest::newRow("element") << "Aluminium (Al)" << "Al";
        QTest::newRow("formula after a comma") << "Iron oxide, red (Fe2O3)" << "Fe2O3";
        QTest::newRow("parenthesis inside the name") << "Copper(II) oxide (CuO)" << "CuO";
        QTest::newRow("abbreviation before a common name") << "HMX (octogen)" << "HMX";
        QTest::newRow("code name before another") << "CL-20 (HNIW)" << "CL-20";
        QTest::newRow("description in parentheses") << "HTPB binder (R-45M cured with IPDI)" << "HTPB binder";
        QTest::newRow("common name in parentheses") << "Dextrose, anhydrous (glucose)" << "Dextrose, anhydrous";
        QTest::newRow("no parentheses") << "Nitrocellulose, 12.6 % N" << "Nitrocellulose, 12.6 % N";
        QTest::newRow("blanks around") << "  Magnesium (Mg)   " << "Mg";
    }
    void shortIngredientNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QCOMPARE(ShortIngredientName(name), shortName);
    }

    // Only the first field of a database line is its name, whatever
    // follows the density.  Catches a name read with the formula, or the
    // line numbers shifted by a line end.
    void databaseNamesFromTheFirstField()
    {
        const QStringList names = DatabaseNames("Aluminium (Al)     ; AL 1 ; 0.0 ; 2.699\r\n"
                                                "New one (N1) ; C 1 H 4 ; -74.6 ; 0.42 ; estimate ; more ; fields\n"
                                                "Last (L)");
        QCOMPARE(names, (QStringList{"Aluminium (Al)", "New one (N1)", "Last (L)"}));
    }

    // The report's ingredient list gives each component its number; the
    // database the whole name.  Catches components shifted, a report's cut
    // name kept where the database has it whole, a changed database's name
    // put on an old run, and two components of one short name told apart
    // by nothing.
    void componentNamesFromReportAndDatabase()
    {
        const QString report = QStringLiteral(
            "Case demo      title\n\n"
            "INGREDIENTS\n"
            " Comp   No.  Name                                   Weight   Fraction  DHF kJ/mol  g/cm3\n"
            "    1    41  Ammonium perchlorate (AP)              68.0000   0.680000    -295.767  1.950\n"
            "             N 1 H 4 CL 1 O 4\n"
            "    2     7  Carbon black (C)                        1.0000   0.010000       0.000  1.800\n"
            "             C 1\n"
            "    3     8  Graphite (C)                            1.0000   0.010000       0.000  2.200\n"
            "             C 1\n"
            "   10     1  An ingredient whose name is longer t    30.0000   0.300000       0.000  2.699\n"
            "             AL 1\n"
            " Total weight 100.0000\n");
        const QList<ReportIngredient> ingredients = ReportIngredients(report);
        QCOMPARE(ingredients.size(), 4);
        QCOMPARE(ingredients[3].component, 10);
        QCOMPARE(ingredients[3].number, 1);
        QCOMPARE(ingredients[0].name, QStringLiteral("Ammonium perchlorate (AP)"));

        QStringList database(41);
        database[0] = QStringLiteral("An ingredient whose name is longer than the report's column (Long)");
        database[6] = QStringLiteral("Carbon black (C)");
        database[7] = QStringLiteral("Graphite (C)");
        database[40] = QStringLiteral("Ammonium perchlorate (AP)");
        QCOMPARE(ComponentNames(ingredients, database),
                 (QStringList{"AP", "Carbon black (C)", "Graphite (C)", "Long"}));
        // A database changed since the run: the report's names stand.
        database[40] = QStringLiteral("Something else (SE)");
        QCOMPARE(ComponentNames(ingredients, database).value(0), QStringLiteral("AP"));
        // Without a database, the report's own.
        QCOMPARE(ComponentNames(ingredients, {}).value(3), QStringLiteral("An ingredient whose name is longer t"));
        // An own ingredient (1000 + its own line) by its whole name too.
        const QList<ReportIngredient> own{{1, 1002, "My binder with a name longer than the"}, {2, 41, "AP"}};
        const QStringList byNumber = NamesByNumber(database, {"First own", "My binder with a name longer than the column (MB)"});
        QCOMPARE(byNumber.value(1001), QStringLiteral("My binder with a name longer than the column (MB)"));
        QCOMPARE(ComponentNames(own, byNumber).value(0), QStringLiteral("MB"));
        QCOMPARE(NamesByNumber(database, {}), database);
        // The same ingredient twice.
        QList<ReportIngredient> twice{{1, 41, "Ammonium perchlorate (AP)"}, {2, 41, "Ammonium perchlorate (AP)"}};
        const QStringList twiceNames = ComponentNames(twice, {});
        QVERIFY(twiceNames[0] != twiceNames[1]);
        QVERIFY(twiceNames[0].contains(QStringLiteral("Ammonium perchlorate")));
    }

    // The figures as the window shows them: folded twins, names for the
    // weights, rounding as the report's and every digit for copying.
    // Catches a twin shown twice, a weight under its raw name, a rounding
    // other than the report's, a copy of the rounded text, and weights not
    // summing to 100 shown as percent without scaling.
    void figuresRoundedAndWhole()
    {
        const ResultsTable table = Table(
            "run,status,chamber_pressure_psia,exhaust_pressure_psia,mass_1,mass_2,shifting_isp_N_s_kg,"
            "shifting_isp_lbf_s_lbm,shifting_cf\n"
            "1,ok,1000,14.696,34,16,2451.7359669387,250.00749154285114,1.6334512\n"
            "2,ok,2000,14.696,34,16,2500.25,254.95,1.7\n");
        const CaseFigures si(table, {"AP", "HTPB"}, UnitSystem::SI);
        int isps = 0;
        for (const ShownColumn& column : si.Columns())
            isps += column.name.figure == QLatin1String("shifting_isp") ? 1 : 0;
        QCOMPARE(isps, 1);
        const ShownColumn* isp = si.Find(QStringLiteral("shifting_isp_lbf_s_lbm"));
        QVERIFY(isp != nullptr);
        QCOMPARE(isp->source, QStringLiteral("shifting_isp_N_s_kg"));
        QCOMPARE(isp->Header(), QStringLiteral("Isp, shifting (N s/kg)"));
        QCOMPARE(si.Text(0, *isp), QStringLiteral("2451.7"));
        QCOMPARE(si.FullText(0, *isp), QStringLiteral("2451.7359669387"));
        const ShownColumn* cf = si.Find(QStringLiteral("shifting_cf"));
        QCOMPARE(si.Text(0, *cf), QStringLiteral("1.6335"));
        QCOMPARE(si.FullText(0, *cf), QStringLiteral("1.6334512"));

        const ShownColumn* pc = si.Find(QStringLiteral("chamber_pressure_psia"));
        QCOMPARE(pc->Header(), QStringLiteral("Chamber pressure (MPa)"));
        QCOMPARE(si.Text(0, *pc), QStringLiteral("6.895"));
        QCOMPARE(si.FullText(0, *pc).toDouble(), 1000 * 6894.75729 / 1e6);

        // Weights of 50 in all: each a percent of the whole.
        const ShownColumn* ap = si.Find(QStringLiteral("mass_1"));
        QCOMPARE(ap->Header(), QStringLiteral("AP (%)"));
        QCOMPARE(si.Text(0, *ap), QStringLiteral("68.0000"));
        QCOMPARE(si.FullText(0, *ap), QStringLiteral("68"));

        const CaseFigures us(table, {"AP", "HTPB"}, UnitSystem::US);
        const ShownColumn* ispUs = us.Find(QStringLiteral("shifting_isp_N_s_kg"));
        QCOMPARE(ispUs->source, QStringLiteral("shifting_isp_lbf_s_lbm"));
        QCOMPARE(us.Text(0, *ispUs), QStringLiteral("250.01"));
        QCOMPARE(us.FullText(0, *ispUs), QStringLiteral("250.00749154285114"));
        QCOMPARE(us.Text(0, *us.Find(QStringLiteral("chamber_pressure_psia"))), QStringLiteral("1000.0"));

        // Without a system, each column in its own unit, none folded.
        const CaseFigures own(table, {}, std::nullopt);
        QCOMPARE(own.Find(QStringLiteral("shifting_isp_lbf_s_lbm"))->source, QStringLiteral("shifting_isp_lbf_s_lbm"));
        QCOMPARE(own.Find(QStringLiteral("mass_2"))->Header(), QStringLiteral("Component 2 (%)"));
    }
};

QTEST_MAIN(CaseTablesTest)
#include "CaseTablesTest.moc"
