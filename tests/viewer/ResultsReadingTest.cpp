#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include <tharsel/State.h>

#include "ResultsPlot.h"
#include "ResultsTable.h"
#include "TextViewer.h"

namespace {

// One run of a deck: chamber and exhaust pressure (psia), the weights of
// AP, HTPB and aluminium (ingredients 41, 42 and 1).
struct DeckRun {
    double chamber;
    double exhaust;
    QList<double> weights;
};

QString Fixed(double value)
{
    return QString::asprintf("%-12.6f", value);
}

QStringList Headers(QTableView* view)
{
    QStringList headers;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        headers << view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    return headers;
}

QStringList Column(QTableView* view, int column)
{
    QStringList values;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        values << view->model()->index(r, column).data().toString();
    return values;
}

QList<double> Numbers(QTableView* view, int column)
{
    QList<double> values;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        values << view->model()->index(r, column).data(Qt::UserRole + 2).toDouble();
    return values;
}

QString Axis(QChart* chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

QString Written(const QString& dataName)
{
    return QString::fromStdString(tharsel::ChemistsSpeciesName(dataName.toStdString()));
}

}  // namespace

// What an analyst reads in the results window of cases the engine
// computed: a six-run chamber-pressure series of AP/HTPB/aluminium, an
// exhaust-pressure series, a series over the aluminium's weight and a case
// of one run.  Runs on a 1280 x 1024 screen (the test's offscreen
// configuration).
class ResultsReadingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pcSeries, m_peSeries, m_weightSeries, m_oneRun, m_delivered;

    // Computes the deck of RUNS with the engine in a folder of its own
    // whose setup.kal names the project's data, with OPTIONS as the deck's
    // side file when given; the report's path.
    QString EngineCase(const QString& name, const QList<DeckRun>& runs, const QString& options = QString())
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        QString deck = QStringLiteral("%1.out\n").arg(name, -8);
        deck += QStringLiteral("%1\n").arg(QStringLiteral("AP/HTPB/Al"), -17);
        deck += QStringLiteral("%1    0%2\n").arg(3, 5).arg(runs.size(), 5);
        deck += QStringLiteral("1.000000    \n298.150000  \n0.300000    0.000000    0.000000    \n00000000\n"
                               "   41   42    1\n");
        for (const DeckRun& run : runs) {
            deck += Fixed(run.chamber) + Fixed(run.exhaust);
            for (double weight : run.weights)
                deck += Fixed(weight);
            deck += QLatin1Char('\n');
        }
        const QString data = QStringLiteral(WTHARSEL_DATA_DIR);
        const QString setup = QStringLiteral("HD\n%1/kalcoded.daf\n%2/notused\n%1/jannaf.daf\n%2/tharsel.out\n")
                                  .arg(data, folder);
        for (const auto& [file, text] : {std::pair{QStringLiteral("input.dat"), deck}, std::pair{QStringLiteral("setup.kal"), setup},
                                         std::pair{QStringLiteral("input.opt"), options}}) {
            if (text.isEmpty())
                continue;
            QFile out(QDir(folder).filePath(file));
            if (!out.open(QIODevice::WriteOnly) || out.write(text.toLatin1()) != text.size())
                return QString();
        }
        QProcess engine;
        engine.setWorkingDirectory(folder);
        engine.start(QStringLiteral(THARSEL_PROGRAM), QStringList());
        if (!engine.waitForFinished(60000) || engine.exitCode() != 0)
            return QString();
        return QDir(folder).filePath(name + QStringLiteral(".out"));
    }

    static void ForgetSettings()
    {
        QSettings(QStringLiteral("wtharsel"), QStringLiteral("viewer")).clear();
    }

    static QTableView* Table(TextViewer& viewer, const char* name)
    {
        return viewer.findChild<QTableView*>(QLatin1String(name));
    }

    // A window on REPORT in UNITS, shown.
    static void Show(TextViewer& viewer, const QString& report, UnitSystem units)
    {
        QVERIFY(viewer.Open(report));
        viewer.SetUnits(units);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        const QList<double> usual{68, 14, 18};
        m_pcSeries = EngineCase(QStringLiteral("pc"), {{200, 14.696, usual}, {500, 14.696, usual}, {1000, 14.696, usual},
                                                        {1500, 14.696, usual}, {2000, 14.696, usual}, {3000, 14.696, usual}});
        m_peSeries = EngineCase(QStringLiteral("pe"), {{1000, 14.696, usual}, {1000, 10, usual}, {1000, 5, usual},
                                                        {1000, 1, usual}});
        // Aluminium swept up, AP making room for it.
        m_weightSeries = EngineCase(QStringLiteral("al"), {{1000, 14.696, {78, 14, 8}}, {1000, 14.696, {73, 14, 13}},
                                                           {1000, 14.696, {68, 14, 18}}, {1000, 14.696, {63, 14, 23}}});
        m_oneRun = EngineCase(QStringLiteral("one"), {{1000, 14.696, usual}});
        m_delivered = EngineCase(QStringLiteral("nozzle"), {{500, 14.696, usual}, {1000, 14.696, usual}},
                                 QStringLiteral("nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n"));
        for (const QString& report : {m_pcSeries, m_peSeries, m_weightSeries, m_oneRun, m_delivered})
            QVERIFY2(!report.isEmpty(), "the engine computed every case");
    }

    void init()
    {
        ForgetSettings();
    }

    // The Summary of a series: the key figures in words and units, the
    // input that varies first, nothing that stays put, in either system of
    // units, each figure's spread from the ingredient data beside it.
    // Catches raw column names, a constant input taking a column, Isp or c*
    // in the other system's units, and figures or spreads missing.
    void summaryHeadersInWords_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QStringList>("headers");
        const QString density = QStringLiteral(" (g/cm\u00b3)\u207f)");
        QTest::newRow("SI") << int(UnitSystem::SI)
                            << QStringList{"Run", "Chamber pressure (MPa)", "Chamber temperature (K)",
                                           "Chamber temperature uncertainty (K)",
                                           "c*, shifting (m/s)", "c* uncertainty, shifting (m/s)", "CF, shifting",
                                           "Ae/At, shifting",
                                           "Isp, shifting (N s/kg)", "Isp uncertainty, shifting (N s/kg)",
                                           "Isp, frozen (N s/kg)", "Isp uncertainty, frozen (N s/kg)",
                                           "Vacuum Isp, shifting (N s/kg)", "Vacuum Isp uncertainty, shifting (N s/kg)",
                                           "Vacuum Isp, frozen (N s/kg)", "Vacuum Isp uncertainty, frozen (N s/kg)",
                                           "Density-Isp, shifting (N s/kg" + density,
                                           "Density-Isp uncertainty, shifting (N s/kg" + density,
                                           "Exit temperature, shifting (K)"};
        QTest::newRow("US") << int(UnitSystem::US)
                            << QStringList{"Run", "Chamber pressure (psia)", "Chamber temperature (K)",
                                           "Chamber temperature uncertainty (K)",
                                           "c*, shifting (ft/s)", "c* uncertainty, shifting (ft/s)", "CF, shifting",
                                           "Ae/At, shifting",
                                           "Isp, shifting (lbf s/lbm)", "Isp uncertainty, shifting (lbf s/lbm)",
                                           "Isp, frozen (lbf s/lbm)", "Isp uncertainty, frozen (lbf s/lbm)",
                                           "Vacuum Isp, shifting (lbf s/lbm)", "Vacuum Isp uncertainty, shifting (lbf s/lbm)",
                                           "Vacuum Isp, frozen (lbf s/lbm)", "Vacuum Isp uncertainty, frozen (lbf s/lbm)",
                                           "Density-Isp, shifting (lbf s/lbm" + density,
                                           "Density-Isp uncertainty, shifting (lbf s/lbm" + density,
                                           "Exit temperature, shifting (K)"};
    }
    void summaryHeadersInWords()
    {
        QFETCH(int, units);
        QFETCH(QStringList, headers);
        TextViewer viewer;
        Show(viewer, m_pcSeries, static_cast<UnitSystem>(units));
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        QCOMPARE(Headers(summary), headers);
        QCOMPARE(summary->model()->rowCount(), 6);
        // A spread shows as "±" beside its figure, in the figure's unit.
        const int isp = static_cast<int>(headers.indexOf(headers[8]));
        QCOMPARE(summary->model()->headerData(isp + 1, Qt::Horizontal).toString(), QStringLiteral("\u00b1"));
        const double value = summary->model()->index(0, isp).data().toDouble();
        const double spread = summary->model()->index(0, isp + 1).data().toDouble();
        QVERIFY2(spread > 0.0 && spread < 0.01 * value, qPrintable(QString::number(spread)));
        // The inputs the runs share, above the table.
        const QString shared = viewer.findChild<QLabel*>(QStringLiteral("summaryConstants"))->text();
        QVERIFY2(shared.contains(QStringLiteral("AP\u00a068\u00a0%")) && shared.contains(QStringLiteral("Al\u00a018\u00a0%"))
                     && shared.contains(QStringLiteral("Exhaust pressure")),
                 qPrintable(shared));
    }

    // A case run with nozzle inputs shows its delivered Isp and Isp
    // efficiency in the Summary, the Isp in the window's units; a case
    // without shows neither (summaryHeadersInWords).  Catches the estimate
    // left to "All columns" or shown in the wrong unit.
    void deliveredIspInTheSummary()
    {
        const std::optional<ResultsTable> table = ReadResultsTable(CaseTablePath(m_delivered));
        QVERIFY(table);
        TextViewer viewer;
        Show(viewer, m_delivered, UnitSystem::US);
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        const QStringList headers = Headers(summary);
        const int delivered = static_cast<int>(headers.indexOf(QStringLiteral("Isp, delivered (lbf s/lbm)")));
        const int efficiency = static_cast<int>(headers.indexOf(QStringLiteral("Isp efficiency")));
        QVERIFY2(delivered >= 0 && efficiency >= 0, qPrintable(headers.join(QStringLiteral(" | "))));
        for (int r = 0; r < 2; ++r) {
            const double isp = *table->Number(r, table->ColumnIndex(QStringLiteral("delivered_isp_N_s_kg")));
            const double ratio = *table->Number(r, table->ColumnIndex(QStringLiteral("isp_efficiency")));
            QCOMPARE(summary->model()->index(r, delivered).data().toString(), QString::number(isp / 9.80665, 'f', 2));
            QCOMPARE(summary->model()->index(r, efficiency).data().toString(), QString::number(ratio, 'f', 4));
            QVERIFY(ratio > 0.8 && ratio < 1.0);
        }
    }

    // The figures rounded as the report rounds them (temperatures and Isp
    // in N s/kg to 0.1, Isp in lbf s/lbm to 0.01, CF to 0.0001), copied with
    // every digit.  Catches six significant digits everywhere, a copy of
    // the rounded text, and a conversion lost on the way to the clipboard.
    void summaryRoundedAndCopiedWhole_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("decimals");
        QTest::newRow("Isp in N s/kg") << int(UnitSystem::SI) << "Isp, shifting (N s/kg)" << "shifting_isp_N_s_kg"
                                       << 1.0 << 1;
        QTest::newRow("Isp in lbf s/lbm") << int(UnitSystem::US) << "Isp, frozen (lbf s/lbm)"
                                          << "frozen_isp_lbf_s_lbm" << 1.0 << 2;
        QTest::newRow("chamber temperature") << int(UnitSystem::SI) << "Chamber temperature (K)"
                                             << "chamber_temperature_K" << 1.0 << 1;
        QTest::newRow("CF") << int(UnitSystem::SI) << "CF, shifting" << "shifting_cf" << 1.0 << 4;
        QTest::newRow("c* in ft/s") << int(UnitSystem::US) << "c*, shifting (ft/s)" << "shifting_cstar_m_s"
                                    << 1.0 / 0.3048 << 1;
    }
    void summaryRoundedAndCopiedWhole()
    {
        QFETCH(int, units);
        QFETCH(QString, header);
        QFETCH(QString, column);
        QFETCH(double, factor);
        QFETCH(int, decimals);
        const std::optional<ResultsTable> table = ReadResultsTable(CaseTablePath(m_pcSeries));
        QVERIFY(table);
        TextViewer viewer;
        Show(viewer, m_pcSeries, static_cast<UnitSystem>(units));
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        const int shown = static_cast<int>(Headers(summary).indexOf(header));
        QVERIFY(shown >= 0);
        const QStringList copied = viewer.TableText(QStringLiteral("Summary")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 7);
        for (int r = 0; r < 6; ++r) {
            const double value = *table->Number(r, table->ColumnIndex(column)) * factor;
            QCOMPARE(summary->model()->index(r, shown).data().toString(), QString::number(value, 'f', decimals));
            const double back = copied[r + 1].split('\t').value(shown).toDouble();
            QVERIFY2(std::abs(back / value - 1.0) < 1e-15, qPrintable(copied[r + 1]));
        }
    }

    // A series over an ingredient's weight: its columns by the ingredients'
    // names, as percent.  Catches "mass_3" as a header, and the weights of
    // the components shifted by one.
    void weightSeriesNamesItsIngredients()
    {
        TextViewer viewer;
        Show(viewer, m_weightSeries, UnitSystem::SI);
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        const QStringList headers = Headers(summary);
        QCOMPARE(headers.mid(0, 3), (QStringList{"Run", "AP (%)", "Al (%)"}));
        QCOMPARE(Column(summary, 2), (QStringList{"8.0000", "13.0000", "18.0000", "23.0000"}));
        QCOMPARE(Column(summary, 1), (QStringList{"78.0000", "73.0000", "68.0000", "63.0000"}));
        for (const QString& header : headers)
            QVERIFY2(!header.contains(QLatin1Char('_')), qPrintable(header));
    }

    // The first plot of a series: Isp shifting and frozen against the input
    // the series varies, found from the runs, axes titled in words and
    // units, points in the order of that input.  Catches a plot against the
    // chamber pressure that stays put, raw column names on the axes, and
    // points joined in the order of the runs.
    void firstPlotIsIspAgainstTheVaryingInput_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("xTitle");
        QTest::newRow("chamber pressure series") << m_pcSeries << "chamber_pressure_psia" << "Chamber pressure (MPa)";
        QTest::newRow("exhaust pressure series") << m_peSeries << "exhaust_pressure_psia" << "Exhaust pressure (MPa)";
        QTest::newRow("aluminium weight series") << m_weightSeries << "mass_3" << "Al (%)";
    }
    void firstPlotIsIspAgainstTheVaryingInput()
    {
        QFETCH(QString, report);
        QFETCH(QString, input);
        QFETCH(QString, xTitle);
        TextViewer viewer;
        Show(viewer, report, UnitSystem::SI);
        viewer.ShowPage(QStringLiteral("Plots"));
        ResultsPlotPanel* plots = viewer.Plots();
        QVERIFY(!plots->ShowsSpecies());
        QCOMPARE(plots->XColumn(), input);
        QCOMPARE(plots->YColumns(), (QStringList{"shifting_isp_N_s_kg", "frozen_isp_N_s_kg"}));
        QChart* chart = plots->Chart();
        QCOMPARE(Axis(chart, Qt::Horizontal), xTitle);
        QCOMPARE(Axis(chart, Qt::Vertical), QStringLiteral("Isp (N s/kg)"));
        QStringList names;
        for (QAbstractSeries* series : chart->series()) {
            names << series->name();
            const QList<QPointF> points = static_cast<QLineSeries*>(series)->points();
            QCOMPARE(points.size(), viewer.Figures().RunCount());
            for (qsizetype i = 1; i < points.size(); ++i)
                QVERIFY(points[i].x() > points[i - 1].x());
        }
        QCOMPARE(names, (QStringList{"Isp, shifting", "Isp, frozen"}));
    }

    // The figures listed by name and unit in their groups, the performance
    // first, and narrowed by the filter box.  Catches raw column names in
    // the list, groups lost, and a filter that hides nothing or hides the
    // figures asked for.
    void figuresListedInGroupsAndFiltered()
    {
        TextViewer viewer;
        Show(viewer, m_pcSeries, UnitSystem::SI);
        viewer.ShowPage(QStringLiteral("Plots"));
        auto* tree = viewer.findChild<QTreeWidget*>(QStringLiteral("plotFigures"));
        QStringList groups;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            groups << tree->topLevelItem(g)->text(0);
        QCOMPARE(groups, (QStringList{"Performance", "Chamber", "Throat", "Exit"}));
        const QTreeWidgetItem* performance = tree->topLevelItem(0);
        QCOMPARE(performance->child(0)->text(0), QStringLiteral("c*, shifting (m/s)"));
        QCOMPARE(performance->child(1)->text(0), QStringLiteral("c*, frozen (m/s)"));
        for (QTreeWidgetItem* leaf : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            QVERIFY2(!leaf->text(0).contains(QLatin1Char('_')), qPrintable(leaf->text(0)));

        QTest::keyClicks(viewer.findChild<QLineEdit*>(QStringLiteral("plotFilter")), QStringLiteral("exit frozen"));
        QStringList shown;
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i) {
                if (!group->isHidden() && !group->child(i)->isHidden())
                    shown << group->text(0) + QLatin1Char('/') + group->child(i)->text(0);
            }
        }
        QVERIFY(shown.contains(QStringLiteral("Exit/Temperature, frozen (K)")));
        for (const QString& figure : shown)
            QVERIFY2(figure.contains(QStringLiteral("frozen")) && figure.contains(QStringLiteral("xit")),
                     qPrintable(figure));
        QVERIFY(tree->topLevelItem(1)->isHidden());  // Chamber: nothing frozen at an exit
    }

    // A case of one run plots its species, not a lone dot: the main
    // species' mole fractions at chamber, throat and exit as grouped bars,
    // named as chemists write them; on a log scale the traces join them.
    // Catches a single point plotted, the data's capitals on the axis, and
    // a log scale that shows no more than the linear one.
    void oneRunShowsItsSpecies()
    {
        TextViewer viewer;
        Show(viewer, m_oneRun, UnitSystem::SI);
        viewer.ShowPage(QStringLiteral("Plots"));
        ResultsPlotPanel* plots = viewer.Plots();
        QVERIFY(plots->ShowsSpecies());
        const auto bars = [&] { return qobject_cast<QBarSeries*>(plots->Chart()->series().value(0)); };
        const auto names = [&] {
            return qobject_cast<QBarCategoryAxis*>(plots->Chart()->axes(Qt::Horizontal).value(0))->categories();
        };
        QVERIFY(bars() != nullptr);
        QStringList stations;
        for (QBarSet* set : bars()->barSets())
            stations << set->label();
        QCOMPARE(stations, (QStringList{"Chamber", "Throat", "Exit"}));
        const QStringList linear = names();
        for (const char* species : {"HCl", "AlCl", "Al2O3(L)", "CO", "H2O"})
            QVERIFY2(linear.contains(QLatin1String(species)), qPrintable(linear.join(' ')));
        QVERIFY(!linear.contains(QStringLiteral("HCL")));
        QVERIFY(qobject_cast<QValueAxis*>(plots->Chart()->axes(Qt::Vertical).value(0)) != nullptr);
        // The chamber's bars hold the chamber's fractions, most abundant first.
        const QList<qreal> chamber = [&] {
            QList<qreal> values;
            QBarSet* set = bars()->barSets().first();
            for (int i = 0; i < set->count(); ++i)
                values << set->at(i);
            return values;
        }();
        QCOMPARE(linear.first(), QStringLiteral("H2"));
        QVERIFY(chamber.first() > 0.2);

        viewer.findChild<QCheckBox*>(QStringLiteral("plotLogScale"))->setChecked(true);
        QVERIFY(qobject_cast<QLogValueAxis*>(plots->Chart()->axes(Qt::Vertical).value(0)) != nullptr);
        QVERIFY(names().size() > linear.size());
        QCOMPARE(names().mid(0, 3), linear.mid(0, 3));
    }

    // The Species page: one run at a time, chosen by its varying input,
    // most abundant first, sorted by another station on a click, filtered
    // by name and by a least mole fraction, condensed species marked, names
    // as chemists write them.  Catches every run in one list, an
    // alphabetical order, the data's capitals, and filters that filter
    // nothing.
    void speciesOfOneRunAtATime()
    {
        TextViewer viewer;
        Show(viewer, m_pcSeries, UnitSystem::SI);
        viewer.ShowPage(QStringLiteral("Species"));
        auto* run = viewer.findChild<QComboBox*>(QStringLiteral("speciesRun"));
        QCOMPARE(run->count(), 6);
        QCOMPARE(run->itemText(2), QStringLiteral("Run 3: Chamber pressure 6.895 MPa"));
        run->setCurrentIndex(2);
        QTableView* species = Table(viewer, "species");

        // The rows are run 3's, and all of them.
        const std::optional<ResultsTable> table = ReadResultsTable(SpeciesTablePath(m_pcSeries));
        QVERIFY(table);
        QStringList expected;
        for (const QStringList& row : table->rows) {
            if (row.value(0) == QLatin1String("3"))
                expected << Written(row.value(1));
        }
        QStringList listed = Column(species, 0);
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(listed, expected);
        QVERIFY(listed.contains(QStringLiteral("AlCl")) && !listed.contains(QStringLiteral("ALCL")));

        // Most abundant in the chamber first; by the throat on a click.
        const QList<double> chamber = Numbers(species, 2);
        QVERIFY(std::is_sorted(chamber.rbegin(), chamber.rend()));
        QHeaderView* header = species->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), 3);
        const QList<double> throat = Numbers(species, 3);
        QVERIFY(header->sortIndicatorOrder() == Qt::AscendingOrder ? std::is_sorted(throat.begin(), throat.end())
                                                                   : std::is_sorted(throat.rbegin(), throat.rend()));
        // The other way round from the chamber's order: the click did sort.
        QVERIFY(header->sortIndicatorOrder() == Qt::AscendingOrder);

        // Condensed species marked.
        const int alumina = static_cast<int>(Column(species, 0).indexOf(QStringLiteral("Al2O3(L)")));
        QVERIFY(alumina >= 0);
        QCOMPARE(species->model()->index(alumina, 1).data().toString(), QStringLiteral("condensed"));
        QVERIFY(species->model()->index(alumina, 0).data(Qt::FontRole).value<QFont>().italic());

        // By name, either way of writing it.
        QTest::keyClicks(viewer.findChild<QLineEdit*>(QStringLiteral("speciesFilter")), QStringLiteral("alcl"));
        const QStringList named = Column(species, 0);
        QVERIFY(named.contains(QStringLiteral("AlCl")) && named.contains(QStringLiteral("AlCl3")));
        for (const QString& name : named)
            QVERIFY2(name.contains(QStringLiteral("AlCl")), qPrintable(name));
        viewer.findChild<QLineEdit*>(QStringLiteral("speciesFilter"))->clear();

        // By a least mole fraction somewhere.
        auto* threshold = viewer.findChild<QComboBox*>(QStringLiteral("speciesThreshold"));
        threshold->setCurrentIndex(threshold->findData(1e-3));
        QVERIFY(species->model()->rowCount() > 3 && species->model()->rowCount() < expected.size());
        for (int r = 0; r < species->model()->rowCount(); ++r) {
            double most = 0.0;
            for (int c = 2; c < species->model()->columnCount(); ++c)
                most = std::max(most, species->model()->index(r, c).data(Qt::UserRole + 2).toDouble());
            QVERIFY(most >= 1e-3);
        }
    }

    // The choice of units reaches every page and the next window.  Catches
    // a choice that changes the Summary alone, or is forgotten.
    void unitsForTheWholeWindowRemembered()
    {
        {
            TextViewer viewer;
            Show(viewer, m_pcSeries, UnitSystem::SI);
            viewer.ShowPage(QStringLiteral("Summary"));
            auto* units = viewer.findChild<QComboBox*>(QStringLiteral("units"));
            units->setCurrentIndex(units->findData(QStringLiteral("US")));
            emit units->activated(units->currentIndex());  // as a person's choice in the list sends it
            QCOMPARE(viewer.Units(), UnitSystem::US);
            QVERIFY(Headers(Table(viewer, "summary")).contains(QStringLiteral("Isp, shifting (lbf s/lbm)")));
            QVERIFY(viewer.findChild<QAction*>(QStringLiteral("unitsUS"))->isChecked());
            viewer.ShowPage(QStringLiteral("Plots"));
            QCOMPARE(Axis(viewer.Plots()->Chart(), Qt::Horizontal), QStringLiteral("Chamber pressure (psia)"));
            QCOMPARE(Axis(viewer.Plots()->Chart(), Qt::Vertical), QStringLiteral("Isp (lbf s/lbm)"));
            viewer.ShowPage(QStringLiteral("Species"));
            QCOMPARE(viewer.findChild<QComboBox*>(QStringLiteral("speciesRun"))->itemText(0),
                     QStringLiteral("Run 1: Chamber pressure 200.0 psia"));
        }
        TextViewer next;
        QCOMPARE(next.Units(), UnitSystem::US);
        QVERIFY(next.Open(m_pcSeries));
        next.ShowPage(QStringLiteral("Summary"));
        QVERIFY(Headers(Table(next, "summary")).contains(QStringLiteral("Chamber pressure (psia)")));
    }

    // The first window shows the summary of a six-run series whole on a
    // 1280 x 1024 screen, in either units; a later one opens at the size the
    // last was left at, within the screen.  Catches the window of 832 x 600
    // with the key figures behind a scroll bar, and a size forgotten.
    void opensShowingTheSummaryWhole_data()
    {
        QTest::addColumn<int>("units");
        QTest::newRow("SI") << int(UnitSystem::SI);
        QTest::newRow("US") << int(UnitSystem::US);
    }
    void opensShowingTheSummaryWhole()
    {
        QFETCH(int, units);
        QSettings(QStringLiteral("wtharsel"), QStringLiteral("viewer")).setValue(QStringLiteral("units"),
                                                                               UnitSystemKey(static_cast<UnitSystem>(units)));
        TextViewer viewer;
        QVERIFY(viewer.Open(m_pcSeries));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRect free = viewer.screen()->availableGeometry();
        QCOMPARE(free.size(), QSize(1280, 1024));  // the screen this test is about
        QVERIFY(free.contains(viewer.frameGeometry()));
        viewer.ShowPage(QStringLiteral("Summary"));
        QApplication::processEvents();
        QTableView* summary = Table(viewer, "summary");
        QCOMPARE(summary->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(summary->verticalScrollBar()->maximum(), 0);
        const int last = summary->model()->columnCount() - 1;
        QVERIFY(summary->horizontalHeader()->sectionViewportPosition(last) + summary->horizontalHeader()->sectionSize(last)
                <= summary->viewport()->width());
    }

    void remembersItsSize()
    {
        {
            TextViewer viewer;
            QVERIFY(viewer.Open(m_pcSeries));
            viewer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&viewer));
            viewer.resize(1000, 700);
            viewer.close();
        }
        TextViewer again;
        QVERIFY(again.Open(m_oneRun));
        QCOMPARE(again.size(), QSize(1000, 700));

        // A size the screen cannot hold is cut to it.
        QSettings(QStringLiteral("wtharsel"), QStringLiteral("viewer")).setValue(QStringLiteral("windowSize"), QSize(4000, 3000));
        TextViewer huge;
        QVERIFY(huge.Open(m_oneRun));
        huge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&huge));
        QVERIFY(huge.screen()->availableGeometry().contains(huge.frameGeometry()));
    }

    // --export-plot titles its axes and lines as the window does, in the
    // units of the columns named or those --units asks for.  Catches raw
    // column names in the exported picture.
    void exportedPlotTitledInWords_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("units of the columns")
            << m_pcSeries << QStringList{"--x", "chamber_pressure_psia", "--y", "shifting_isp_N_s_kg,frozen_isp_N_s_kg"}
            << QStringList{"Chamber pressure (psia)", "Isp (N s/kg)", "Isp, shifting", "Isp, frozen"};
        QTest::newRow("SI asked for")
            << m_pcSeries
            << QStringList{"--x", "chamber_pressure_psia", "--y", "shifting_isp_lbf_s_lbm", "--units", "SI"}
            << QStringList{"Chamber pressure (MPa)", "Isp (N s/kg)", "Isp, shifting"};
        QTest::newRow("ingredient's weight")
            << m_weightSeries << QStringList{"--x", "mass_3", "--y", "chamber_temperature_K"}
            << QStringList{"Al (%)", "Chamber temperature (K)"};
    }
    void exportedPlotTitledInWords()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, options);
        QFETCH(QStringList, titles);
        const QString out = m_dir.filePath(QStringLiteral("plot.svg"));
        QFile::remove(out);
        QProcess viewer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        viewer.setProcessEnvironment(environment);
        viewer.start(QStringLiteral(WTHARSEL_VIEWER_PROGRAM), QStringList{"--export-plot", out} + options + QStringList{report});
        QVERIFY(viewer.waitForFinished(20000));
        QCOMPARE(viewer.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        for (const QString& title : titles)
            QVERIFY2(svg.contains(QLatin1Char('>') + title + QLatin1Char('<')), qPrintable(title));
        QVERIFY(!svg.contains(QStringLiteral("_psia")));
    }
};

QTEST_MAIN(ResultsReadingTest)
#include "ResultsReadingTest.moc"
