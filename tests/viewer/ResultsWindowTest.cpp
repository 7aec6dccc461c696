#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QSettings>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <csignal>

#include <unistd.h>

#include "ReportView.h"
#include "ResultsPlot.h"
#include "TextViewer.h"
#include "VesselPage.h"
#include "ViewerServer.h"

namespace {

// A three-run series over the chamber pressure whose order as text
// ("10000" < "500" < "900") differs from its order as numbers.
const QByteArray kCaseTable =
    "run,status,chamber_pressure_psia,exhaust_pressure_psia,mass_1,chamber_temperature_K,"
    "shifting_isp_N_s_kg,frozen_isp_N_s_kg\n"
    "1,ok,900,14.696,68,3400.5,2550.25,2500.125\n"
    "2,ok,10000,14.696,68,3600,2900.5,2800\n"
    "3,ok,500,14.696,68,3300,2400,2350.75\n";

const QByteArray kSpeciesTable =
    "run,species,phase,chamber_mole_fraction,shifting_throat_mole_fraction,shifting_exit_mole_fraction\n"
    "1,CO,gas,0.2,0.19,0.18\n"
    "1,AL2O3(L),condensed,0.05,0.06,0.07\n";

// Two runs burnt in a closed vessel at three loading densities, out of
// order; run 2 has no Noble-Abel pressure at the densest.
const QByteArray kVesselTable =
    "run,loading_density_g_cm3,temperature_K,pressure_MPa,ideal_pressure_MPa,force_J_g,covolume_cm3_g,"
    "gas_mol_kg,heat_of_explosion_J_g\n"
    "1,0.2,2500,240,190,950,1.1,44,3000\n"
    "1,0.05,2490,50,47,940,1.1,44,2990\n"
    "1,0.1,2495,105,94,945,1.1,44,2995\n"
    "2,0.05,3000,60,55,1100,1.0,40,4000\n"
    "2,0.1,3005,125,110,1102,1.0,40,4005\n"
    "2,0.2,3010,,220,1104,1.0,40,4010\n";

QByteArray Report(int lines)
{
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
        text += "REPORT LINE " + QByteArray::number(i) + "\n";
    return text;
}

}  // namespace

// DISPLAY and WAYLAND_DISPLAY as given (empty: unset) while it lives.
class DisplayAs {
public:
    DisplayAs(const QByteArray& display, const QByteArray& wayland)
        : m_display(qgetenv("DISPLAY")), m_wayland(qgetenv("WAYLAND_DISPLAY")),
          m_hadDisplay(qEnvironmentVariableIsSet("DISPLAY")), m_hadWayland(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    {
        Set("DISPLAY", display, !display.isEmpty());
        Set("WAYLAND_DISPLAY", wayland, !wayland.isEmpty());
    }
    ~DisplayAs()
    {
        Set("DISPLAY", m_display, m_hadDisplay);
        Set("WAYLAND_DISPLAY", m_wayland, m_hadWayland);
    }
    DisplayAs(const DisplayAs&) = delete;
    DisplayAs& operator=(const DisplayAs&) = delete;

private:
    static void Set(const char* name, const QByteArray& value, bool set)
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QByteArray m_display, m_wayland;
    bool m_hadDisplay, m_hadWayland;
};

class ResultsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return file.fileName();
    }

    // A case with its report and both tables.
    QString WriteCase(const QString& name, int reportLines = 200, const QByteArray& table = kCaseTable)
    {
        Write(name + ".csv", table);
        Write(name + "-species.csv", kSpeciesTable);
        return Write(name + ".out", Report(reportLines));
    }

    static QString Viewer() { return QStringLiteral(WTHARSEL_VIEWER_PROGRAM); }

    // Runs the viewer program to its end; its exit code, standard error in ERRORS.
    int RunViewer(const QStringList& arguments, QString* errors = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(Viewer(), arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    static QTableView* Table(TextViewer& viewer, const char* name)
    {
        return viewer.findChild<QTableView*>(QLatin1String(name));
    }

    static QStringList Column(QTableView* view, int column)
    {
        QStringList values;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            values << view->model()->index(r, column).data().toString();
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The viewers these tests start meet in a folder of their own, never
        // the user's running viewer.
        QDir(m_dir.path()).mkdir(QStringLiteral("sockets"));
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("sockets")).toUtf8());
        // What windows remember stays in the test's folder, not the user's.
        const QString config = m_dir.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    }

    // A viewer left behind by a failed test is ended all the same.
    void cleanupTestCase()
    {
        const QStringList answer = AskRunningViewer(QStringLiteral("list"), 300);
        if (answer.value(0).startsWith(QLatin1String("pid ")))
            ::kill(static_cast<pid_t>(answer.value(0).mid(4).toLongLong()), SIGTERM);
    }

    // Catches the tables shown for a report without them, or missing pages
    // for one with them.
    void pagesFollowTheTables()
    {
        TextViewer alone;
        QVERIFY(alone.Open(Write(QStringLiteral("lonely.out"), Report(5))));
        QCOMPARE(alone.PageNames(), QStringList{QStringLiteral("Report")});
        QVERIFY(!alone.findChild<QTabWidget*>(QStringLiteral("tabs"))->tabBar()->isVisibleTo(&alone));

        TextViewer full;
        QVERIFY(full.Open(WriteCase(QStringLiteral("full"))));
        QCOMPARE(full.PageNames(), (QStringList{"Report", "Summary", "Species", "Plots"}));
        full.ShowPage(QStringLiteral("Summary"));
        QCOMPARE(Table(full, "summary")->model()->rowCount(), 3);
        full.ShowPage(QStringLiteral("Species"));
        QCOMPARE(Table(full, "species")->model()->rowCount(), 2);
        QCOMPARE(Column(Table(full, "species"), 0), (QStringList{"CO", "Al2O3(L)"}));
        QCOMPARE(Column(Table(full, "species"), 1), (QStringList{"gas", "condensed"}));
    }

    // The "Closed vessel" page comes with the report's vessel table and goes
    // with it; its chart draws each run's pressure against the loading
    // density in increasing density, with the covolume and ideal, in MPa or
    // psia.  Catches the points joined in the file's order, a run's lines
    // mixed with another's, a value left unconverted, or a stale page.
    void vesselPageFollowsItsTable()
    {
        const QString report = WriteCase(QStringLiteral("vessel"));
        Write(QStringLiteral("vessel-vessel.csv"), kVesselTable);
        TextViewer viewer;
        QVERIFY(viewer.Open(report));
        QCOMPARE(viewer.PageNames(), (QStringList{"Report", "Summary", "Species", "Plots", "Closed vessel"}));
        QChart* chart = viewer.Vessel()->Chart();
        const QList<QAbstractSeries*> series = chart->series();
        QCOMPARE(series.size(), 4);
        QCOMPARE(series[0]->name(), QStringLiteral("Run 1, Noble-Abel"));
        QCOMPARE(series[3]->name(), QStringLiteral("Run 2, ideal gas"));
        const QList<QPointF> first = static_cast<QLineSeries*>(series[0])->points();
        QCOMPARE(first, (QList<QPointF>{{0.05, 50.0}, {0.1, 105.0}, {0.2, 240.0}}));
        QCOMPARE(static_cast<QLineSeries*>(series[2])->points().size(), 2);  // the empty field left out
        QCOMPARE(static_cast<QLineSeries*>(series[3])->points().size(), 3);
        viewer.SetUnits(UnitSystem::US);
        const QList<QPointF> us = static_cast<QLineSeries*>(viewer.Vessel()->Chart()->series()[0])->points();
        QVERIFY(std::fabs(us[0].y() - 50e6 / 6894.75729) < 1e-6);
        QFile::remove(m_dir.filePath(QStringLiteral("vessel-vessel.csv")));
        viewer.Reload();
        QCOMPARE(viewer.PageNames(), (QStringList{"Report", "Summary", "Species", "Plots"}));
    }

    // Clicking a column's header sorts the runs by value, not as text.
    // Catches a text sort ("10000" before "500").
    void summarySortsByValue()
    {
        TextViewer viewer;
        QVERIFY(viewer.Open(WriteCase(QStringLiteral("sorting"))));
        viewer.SetUnits(UnitSystem::US);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        QHeaderView* header = summary->horizontalHeader();
        const int column = 1;  // Chamber pressure (psia), the input that varies
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QStringList first = Column(summary, column);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QStringList second = Column(summary, column);
        if (first.first() != QLatin1String("500.0"))
            std::swap(first, second);
        QCOMPARE(first, (QStringList{"500.0", "900.0", "10000.0"}));
        QCOMPARE(second, (QStringList{"10000.0", "900.0", "500.0"}));
    }

    // Ctrl+C on the Summary copies the selection (the whole table when none)
    // as tab-separated text: the headers in words and units on one line, the
    // figures with every digit whatever their rounding on screen.  Catches
    // commas, rounded display text, a header broken over lines or missing.
    void summaryCopiesTabSeparated()
    {
        TextViewer viewer;
        QVERIFY(viewer.Open(WriteCase(QStringLiteral("copying"))));
        viewer.SetUnits(UnitSystem::SI);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.ShowPage(QStringLiteral("Summary"));
        QTableView* summary = Table(viewer, "summary");
        summary->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(summary, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Run\tChamber pressure (MPa)\tChamber temperature (K)\t"
                                          "Isp, shifting (N s/kg)\tIsp, frozen (N s/kg)"));
        const QStringList first = lines[1].split('\t');
        QCOMPARE(first.size(), 5);
        QCOMPARE(first[0], QStringLiteral("1"));
        // 900 psia in MPa, to the last digit (the cell shows 6.205).
        QCOMPARE(first[1].toDouble(), 900 * 6894.75729 / 1e6);
        QCOMPARE(summary->model()->index(0, 1).data().toString(), QStringLiteral("6.205"));
        QCOMPARE(first.mid(2), (QStringList{"3400.5", "2550.25", "2500.125"}));

        summary->selectionModel()->clearSelection();
        summary->selectionModel()->select(summary->model()->index(1, 3), QItemSelectionModel::Select);
        QTest::keyClick(summary, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Isp, shifting (N s/kg)\n2900.5\n"));
    }

    // The plot draws each chosen figure against the chosen input, several
    // at once, in the order of the input, and the pointer reads the nearest
    // run's values in words and units.  Catches points in file order (a
    // zigzag), one figure only, and values of the wrong run under the
    // pointer.
    void plotsDrawChosenFiguresAndReadThePointer()
    {
        TextViewer viewer;
        QVERIFY(viewer.Open(WriteCase(QStringLiteral("plotting"))));
        viewer.SetUnits(UnitSystem::SI);
        viewer.resize(1000, 700);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.ShowPage(QStringLiteral("Plots"));
        ResultsPlotPanel* plots = viewer.Plots();
        QCOMPARE(plots->XColumn(), QStringLiteral("chamber_pressure_psia"));
        QCOMPARE(plots->YColumns(), (QStringList{"shifting_isp_N_s_kg", "frozen_isp_N_s_kg"}));

        // A person ticks a third figure in the list: the chamber's temperature.
        auto* figures = plots->findChild<QTreeWidget*>(QStringLiteral("plotFigures"));
        QTreeWidgetItem* temperature = nullptr;
        for (QTreeWidgetItem* item : figures->findItems(QStringLiteral("Temperature (K)"), Qt::MatchExactly | Qt::MatchRecursive)) {
            if (item->parent() && item->parent()->text(0) == QLatin1String("Chamber"))
                temperature = item;
        }
        QVERIFY(temperature != nullptr);
        temperature->setCheckState(0, Qt::Checked);
        QCOMPARE(plots->Chart()->series().size(), 3);
        QLineSeries* shifting = nullptr;
        for (QAbstractSeries* series : plots->Chart()->series()) {
            if (series->name() == QLatin1String("Isp, shifting"))
                shifting = static_cast<QLineSeries*>(series);
        }
        QVERIFY(shifting != nullptr);
        const QList<QPointF> points = shifting->points();
        QCOMPARE(points.size(), 3);
        const double megapascal = 6894.75729 / 1e6;
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::abs(points[i].x() - QList<double>{500, 900, 10000}[i] * megapascal) < 1e-9);
        QCOMPARE(points[0].y(), 2400.0);
        QCOMPARE(points[1].y(), 2550.25);
        QCOMPARE(points[2].y(), 2900.5);

        auto* view = plots->findChild<QChartView*>(QStringLiteral("plotView"));
        QApplication::processEvents();
        const QPointF scene = plots->Chart()->mapToScene(plots->Chart()->mapToPosition(QPointF(950 * megapascal, 2550.25), shifting));
        QTest::mouseMove(view->viewport(), view->mapFromScene(scene));
        QTRY_VERIFY(plots->PointerText().startsWith(QStringLiteral("Run 1: Chamber pressure 6.205 MPa")));
        QVERIFY(plots->PointerText().contains(QStringLiteral("Isp, shifting 2550.")));
        QVERIFY(plots->PointerText().contains(QStringLiteral("Chamber temperature 3400.5 K")));
    }

    // The next Run rewrites the report and its tables: the window shows the
    // new ones and stays on its page and scroll position, also when the
    // report is replaced by a new file (as editors and atomic writers do).
    // Catches a window that keeps the old run, loses the watch after a
    // rename, or jumps back to the top of the Report page.
    void reloadsKeepingPageAndPosition()
    {
        TextViewer viewer;
        const QString report = WriteCase(QStringLiteral("reload"), 400);
        QVERIFY(viewer.Open(report));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* text = viewer.findChild<ReportView*>(QStringLiteral("text"));
        text->verticalScrollBar()->setValue(120);
        viewer.ShowPage(QStringLiteral("Summary"));

        QByteArray four = kCaseTable + "4,ok,1500,14.696,68,3500,2700,2650\n";
        Write(QStringLiteral("reload.csv"), four);
        QFile::remove(report);
        Write(QStringLiteral("reload.out.new"), Report(401));
        QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("reload.out.new")), report));
        QTRY_COMPARE_WITH_TIMEOUT(text->LineCount(), 402, 5000);
        QTRY_COMPARE(Table(viewer, "summary")->model()->rowCount(), 4);
        QCOMPARE(viewer.CurrentPage(), QStringLiteral("Summary"));
        QCOMPARE(text->verticalScrollBar()->value(), 120);

        // Once more, in place this time: the watch survived the rename.
        Write(QStringLiteral("reload.out"), Report(402));
        QTRY_COMPARE_WITH_TIMEOUT(text->LineCount(), 403, 5000);
    }

    // Catches a window whose frame reaches past the screen's free area.
    void opensWhollyOnTheScreen()
    {
        TextViewer viewer;
        QVERIFY(viewer.Open(WriteCase(QStringLiteral("screen"))));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRect free = viewer.screen()->availableGeometry();
        QVERIFY2(free.contains(viewer.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                .arg(viewer.frameGeometry().x()).arg(viewer.frameGeometry().y())
                                .arg(viewer.frameGeometry().width()).arg(viewer.frameGeometry().height())
                                .arg(free.width()).arg(free.height())));
    }

    // The plot is written without a window in each format, as the suffix
    // says.  Catches a format written under another's name, or an export
    // that needs a display.
    void exportsPlotFromTheCommandLine_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PNG") << "png" << QByteArray("\x89PNG");
        QTest::newRow("SVG") << "svg" << QByteArray("<?xml");
        QTest::newRow("PDF") << "pdf" << QByteArray("%PDF");
    }
    void exportsPlotFromTheCommandLine()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, start);
        const QString report = WriteCase(QStringLiteral("export"));
        const QString out = m_dir.filePath(QStringLiteral("plot.") + suffix);
        QFile::remove(out);
        QString errors;
        QCOMPARE(RunViewer({"--export-plot", out, "--x", "chamber_pressure_psia", "--y",
                            "shifting_isp_N_s_kg,frozen_isp_N_s_kg", report}, &errors), 0);
        QFile file(out);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(errors));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(start));
        if (suffix == QLatin1String("svg"))
            QVERIFY(bytes.contains("Chamber pressure (psia)"));  // the axis title, as text
    }

    // Each refusal exits non-zero with a message that names what is wrong,
    // and writes nothing.  Catches a plot of nothing passed off as success.
    void exportRefusals_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("ys");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown y column") << "chamber_pressure_psia" << "shifting_isp_N_s_kg,isp_typo" << "refuse.out"
                                          << "plot.png" << 1 << "no column \"isp_typo\"";
        QTest::newRow("unknown x column") << "pc" << "shifting_isp_N_s_kg" << "refuse.out" << "plot.png" << 1
                                          << "no column \"pc\"";
        QTest::newRow("text column") << "chamber_pressure_psia" << "status" << "refuse.out" << "plot.png" << 1
                                     << "\"status\"";
        QTest::newRow("missing report") << "chamber_pressure_psia" << "shifting_isp_N_s_kg" << "gone.out" << "plot.png"
                                        << 1 << "no report \"";
        QTest::newRow("report without table") << "chamber_pressure_psia" << "shifting_isp_N_s_kg" << "bare.out"
                                              << "plot.png" << 1 << "no results table";
        QTest::newRow("unknown format") << "chamber_pressure_psia" << "shifting_isp_N_s_kg" << "refuse.out"
                                        << "plot.gif" << 2 << ".png, .svg or .pdf";
        QTest::newRow("unknown units") << "chamber_pressure_psia" << "shifting_isp_N_s_kg --units metric"
                                       << "refuse.out" << "plot.png" << 2 << "--units is SI or US";
    }
    void exportRefusals()
    {
        QFETCH(QString, x);
        QFETCH(QString, ys);
        QFETCH(QString, report);
        QFETCH(QString, out);
        QFETCH(int, status);
        QFETCH(QString, says);
        WriteCase(QStringLiteral("refuse"));
        Write(QStringLiteral("bare.out"), Report(3));
        const QString outPath = m_dir.filePath(out);
        QFile::remove(outPath);
        QString errors;
        // Words after the figures' list are further options ("--units metric").
        QStringList arguments{"--export-plot", outPath, "--x", x, "--y"};
        arguments << ys.split(QLatin1Char(' ')) << m_dir.filePath(report);
        QCOMPARE(RunViewer(arguments, &errors), status);
        QVERIFY2(errors.contains(says), qPrintable(errors));
        QVERIFY(!QFile::exists(outPath));
    }

    // Catches --help or --version opening a window or failing.
    void helpAndVersion()
    {
        QCOMPARE(RunViewer({"--version"}), 0);
        QCOMPARE(RunViewer({"--help"}), 0);
    }

    // A start with a file returns at once, leaving a viewer behind; a
    // second start with another file hands it to that viewer and returns
    // too, and the viewer then shows both, each in its window; a third with
    // the first file again raises its window rather than opening another.
    // Catches a viewer command that waits for its window to close, a second
    // viewer process, and a second window for the same report.
    void handsFilesToTheRunningViewer()
    {
        const QString first = WriteCase(QStringLiteral("first"));
        const QString second = WriteCase(QStringLiteral("second"));
        QVERIFY(AskRunningViewer(QStringLiteral("list"), 300).isEmpty());
        QCOMPARE(RunViewer({first}), 0);
        QStringList answer;
        QTRY_VERIFY_WITH_TIMEOUT(!(answer = AskRunningViewer(QStringLiteral("list"))).isEmpty(), 10000);
        QVERIFY(answer.value(0).startsWith(QLatin1String("pid ")));
        const qint64 pid = answer.value(0).mid(4).toLongLong();
        QVERIFY(pid > 0);
        QCOMPARE(answer.mid(1), QStringList{first});

        QCOMPARE(RunViewer({second}), 0);
        QCOMPARE(AskRunningViewer(QStringLiteral("list")), (QStringList{QStringLiteral("pid %1").arg(pid), first, second}));
        QCOMPARE(RunViewer({first}), 0);
        QCOMPARE(AskRunningViewer(QStringLiteral("list")), (QStringList{QStringLiteral("pid %1").arg(pid), first, second}));

        ::kill(static_cast<pid_t>(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(AskRunningViewer(QStringLiteral("list"), 300).isEmpty(), 10000);
    }

    // The viewer's socket is the user's on one display: a second X display,
    // a remote one, another Wayland session each have their own.  Catches a
    // Run in one session opening its report on another session's screen.
    void socketNamePerDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("otherDisplay");
        QTest::addColumn<QByteArray>("otherWayland");
        QTest::addColumn<bool>("same");
        QTest::newRow("same X display") << QByteArray(":0") << QByteArray() << QByteArray(":0") << QByteArray() << true;
        QTest::newRow("second X display") << QByteArray(":0") << QByteArray() << QByteArray(":1") << QByteArray()
                                          << false;
        QTest::newRow("remote display") << QByteArray(":0") << QByteArray() << QByteArray("localhost:10.0")
                                        << QByteArray() << false;
        QTest::newRow("X and Wayland sessions") << QByteArray(":0") << QByteArray() << QByteArray(":1")
                                                << QByteArray("wayland-0") << false;
        QTest::newRow("Wayland sessions sharing an X name")
            << QByteArray(":0") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland-1") << false;
        QTest::newRow("Wayland sockets by path")
            << QByteArray() << QByteArray("/run/user/1000/a-long-folder-name/wayland-0") << QByteArray()
            << QByteArray("/run/user/1000/a-long-folder-name/wayland-1") << false;
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << true;
    }
    void socketNamePerDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, otherDisplay);
        QFETCH(QByteArray, otherWayland);
        QFETCH(bool, same);
        const DisplayAs first(display, wayland);
        const QString name = ViewerServerName();
        const DisplayAs second(otherDisplay, otherWayland);
        const QString otherName = ViewerServerName();
        QCOMPARE(name == otherName, same);
        for (const QString& one : {name, otherName}) {
            QVERIFY2(one.startsWith(QStringLiteral("wtharsel-viewer-%1").arg(::getuid())), qPrintable(one));
            QVERIFY2(!one.contains(QLatin1Char('/')) && one.size() <= 64, qPrintable(one));
        }
    }

    // A viewer started on one display answers starts on that display only.
    // Catches a viewer that takes the reports of every display of the user.
    void viewerAnswersItsOwnDisplayOnly()
    {
        const DisplayAs seven(":7", "");
        QCOMPARE(RunViewer({WriteCase(QStringLiteral("display"))}), 0);
        QStringList answer;
        QTRY_VERIFY_WITH_TIMEOUT(!(answer = AskRunningViewer(QStringLiteral("list"))).isEmpty(), 10000);
        const qint64 pid = answer.value(0).mid(4).toLongLong();
        QVERIFY(pid > 0);
        {
            const DisplayAs eight(":8", "");
            QVERIFY(AskRunningViewer(QStringLiteral("list"), 300).isEmpty());
        }
        QCOMPARE(AskRunningViewer(QStringLiteral("list")).value(0), QStringLiteral("pid %1").arg(pid));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(AskRunningViewer(QStringLiteral("list"), 300).isEmpty(), 10000);
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
