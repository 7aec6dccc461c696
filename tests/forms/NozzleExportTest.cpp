// Tools > Nozzle... and File > Export > openMotor motor... on the real main
// form under the offscreen platform: the inputs beyond the deck taken, kept
// beside the deck and the case, brought back with the case; the last Run's
// case exported.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "DeckOptions.h"
#include "FormTestSupport.h"
#include "GlobalRunTable.h"
#include "NozzleDlg.h"
#include "OpenMotorDlg.h"
#include "TestSeam.h"
#include "WinApp.h"

namespace {

// AP/HTPB/Al 68/14/18 at 1000 psia to 14.696 and 1 psia.
const QByteArray kAluminisedDeck = "apcp    .out\r\n"
                                   "AP HTPB Al       \r\n"
                                   "    3    0    2\r\n"
                                   "1.000000    \r\n"
                                   "298.150000  \r\n"
                                   "0.300000    0.000000    0.000000    \r\n"
                                   "00000000\r\n"
                                   "   41   42    1\r\n"
                                   "1000.000000 14.696000   68.000000   14.000000   18.000000   \r\n"
                                   "500.000000  1.000000    68.000000   14.000000   18.000000   \r\n";

QByteArray ReadData(const char* name)
{
    QFile file(QStringLiteral(WTHARSEL_DATA_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entry "openMotor motor..." of File > Export.
QAction* ExportEntry(QMenuBar* bar)
{
    QAction* exports = MenuEntry(bar, QStringLiteral("File"), QStringLiteral("Export"));
    if (exports == nullptr || exports->menu() == nullptr)
        return nullptr;
    for (QAction* action : exports->menu()->actions()) {
        if (action->text().remove('&') == QLatin1String("openMotor motor..."))
            return action;
    }
    return nullptr;
}

void SetField(QWidget* dialog, const char* name, const QString& text)
{
    auto* field = dialog->findChild<QLineEdit*>(QLatin1String(name));
    QVERIFY2(field != nullptr, name);
    field->setText(text);
}

QString FieldText(QWidget* dialog, const char* name)
{
    auto* field = dialog->findChild<QLineEdit*>(QLatin1String(name));
    return field != nullptr ? field->text() : QStringLiteral("no field");
}

}  // namespace

class NozzleExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseCLocaleForNumbers(); }
    void init();
    void cleanup();

    void nozzleTakenAndWrittenBesideDeckAndCase();
    void nozzleDialogRefusals_data();
    void nozzleDialogRefusals();
    void noNozzleRemovesTheSideFiles();
    void caseLoadedByNameBringsItsOwnNozzle();
    void exportTakesTheLastRunsCase();

private:
    CCaseDlg& Form() { return *m_form; }
    void LeaveNameWith(const QString& name);
    // Opens Tools > Nozzle... and lets ACT fill the dialog; ACT's answer:
    // true to press OK, false to cancel.
    void Nozzle(std::function<bool(QDialog*)> act);
    void Run();

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;
};

void NozzleExportTest::init()
{
    g_runTable = RunTable{};
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_form = std::make_unique<CCaseDlg>();
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void NozzleExportTest::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_work.reset();
    g_runTable = RunTable{};
}

void NozzleExportTest::LeaveNameWith(const QString& name)
{
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, name));
    QTest::keyClick(Form().GetDlgItem(IDC_CASE_FILE), Qt::Key_Tab);
}

void NozzleExportTest::Nozzle(std::function<bool(QDialog*)> act)
{
    QVERIFY(AnswerMenuDialog<CNozzleDlg>(Form().MenuBar(), QStringLiteral("Tools"), QStringLiteral("Nozzle..."),
                                         std::move(act)));
}

void NozzleExportTest::Run()
{
    QString failure;
    QVERIFY2(TypeAndPressReturn(m_form.get(), Form(), IDC_EXHAUST_PRESSURE, QStringLiteral("14.696"), failure),
             qPrintable(failure));
}

// The dialog's values reach the form, and a Run writes them, whole, beside
// input.dat for the engine and beside the case's deck for later; the
// status line says what was taken.  Catches a nozzle that never reaches
// the engine, or is lost for the case's next loading.
void NozzleExportTest::nozzleTakenAndWrittenBesideDeckAndCase()
{
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, QStringLiteral("probe")));
    auto cramped = std::make_shared<QStringList>();
    Nozzle([cramped](QDialog* dialog) {
        SetField(dialog, "nozzle_half_angle_deg", QStringLiteral("15"));
        SetField(dialog, "throat_diameter_mm", QStringLiteral("25.4"));
        SetField(dialog, "combustion_efficiency", QStringLiteral(" 0.97 "));
        *cramped = TextsThatDoNotFit(dialog);
        SaveRendering(dialog, QStringLiteral("nozzle-dialog"));
        return true;
    });
    QVERIFY2(cramped->isEmpty(), qPrintable(cramped->join(" | ")));
    DeckOptions expected;
    expected.nozzleHalfAngleDeg = 15.0;
    expected.throatDiameterMm = 25.4;
    expected.combustionEfficiency = 0.97;
    QVERIFY(Form().Extras() == expected);
    QCOMPARE(QString::fromStdString(Form().StatusText()), QStringLiteral("nozzle: half-angle 15 deg, throat 25.4 mm"));
    Run();
    QCOMPARE(m_work->CommandLog(), (QStringList{"tharsel", "notepad probe.out"}));
    const QByteArray written = QByteArray::fromStdString(FormatDeckOptions(expected));
    QCOMPARE(m_work->ReadFile("input.opt"), written);
    QCOMPARE(m_work->ReadFile("probe.opt"), written);
    QVERIFY(m_boxes->Boxes().empty());
}

// Refusals name the field and keep the dialog open (the form's values
// unchanged when it is then cancelled).  Catches a decimal comma taken as
// 12, or half a nozzle taken.
void NozzleExportTest::nozzleDialogRefusals_data()
{
    QTest::addColumn<QString>("halfAngle");
    QTest::addColumn<QString>("throat");
    QTest::addColumn<QString>("words");
    QTest::newRow("decimal comma") << "15" << "12,5" << "Throat diameter: 12,5 is not a diameter in millimetres";
    QTest::newRow("half-angle of 90") << "90" << "20" << "Nozzle half-angle: 90 is not a half-angle";
    QTest::newRow("throat without half-angle") << "" << "20" << "needs the nozzle half-angle and the throat diameter";
}

void NozzleExportTest::nozzleDialogRefusals()
{
    QFETCH(QString, halfAngle);
    QFETCH(QString, throat);
    QFETCH(QString, words);
    auto stayedOpen = std::make_shared<bool>(false);
    Nozzle([=](QDialog* dialog) {
        SetField(dialog, "nozzle_half_angle_deg", halfAngle);
        SetField(dialog, "throat_diameter_mm", throat);
        dialog->accept();
        *stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        return false;
    });
    QVERIFY(*stayedOpen);
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    const MessageBoxRecord& box = m_boxes->Boxes().front();
    QCOMPARE(box.caption, std::string("Error"));
    QVERIFY2(QString::fromStdString(box.text).contains(words), box.text.c_str());
    QVERIFY(box.owner != m_form.get());
    QVERIFY(Form().Extras().Empty());
}

// "No nozzle" empties the fields; the next Run removes the side files the
// last one wrote.  Catches a stale input.opt giving the engine the old
// nozzle.
void NozzleExportTest::noNozzleRemovesTheSideFiles()
{
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, QStringLiteral("probe")));
    Nozzle([](QDialog* dialog) {
        SetField(dialog, "nozzle_half_angle_deg", QStringLiteral("12"));
        SetField(dialog, "throat_diameter_mm", QStringLiteral("30"));
        return true;
    });
    Run();
    QVERIFY(m_work->Exists("input.opt") && m_work->Exists("probe.opt"));
    Nozzle([](QDialog* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("clear"))->click();
        return FieldText(dialog, "nozzle_half_angle_deg").isEmpty() && FieldText(dialog, "throat_diameter_mm").isEmpty();
    });
    QVERIFY(Form().Extras().Empty());
    Run();
    QVERIFY(!m_work->Exists("input.opt"));
    QVERIFY(!m_work->Exists("probe.opt"));
}

// Loading a case by name brings its side file back into the form (and the
// dialog shows it); a case without one clears the last case's.  Catches
// one case's nozzle carried into another's Run.
void NozzleExportTest::caseLoadedByNameBringsItsOwnNozzle()
{
    QVERIFY(m_work->WriteFile("apcp.inp", kAluminisedDeck));
    QVERIFY(m_work->WriteFile("apcp.opt", "nozzle_half_angle_deg = 18\nthroat_diameter_mm = 38.1\n"));
    QVERIFY(m_work->WriteFile("bare.inp", QByteArray(kAluminisedDeck).replace("apcp    ", "bare    ")));
    LeaveNameWith(QStringLiteral("apcp"));
    QCOMPARE(*Form().Extras().nozzleHalfAngleDeg, 18.0);
    QCOMPARE(*Form().Extras().throatDiameterMm, 38.1);
    auto shown = std::make_shared<QString>();
    Nozzle([shown](QDialog* dialog) {
        *shown = FieldText(dialog, "nozzle_half_angle_deg") + "|" + FieldText(dialog, "throat_diameter_mm") + "|" +
                 FieldText(dialog, "particle_diameter_um");
        return false;
    });
    QCOMPARE(*shown, QStringLiteral("18|38.1|"));
    LeaveNameWith(QStringLiteral("bare"));
    QVERIFY(Form().Extras().Empty());
    // A malformed side file is told, and loads no extras.
    QVERIFY(m_work->WriteFile("apcp.opt", "throat_diameter = 38.1\n"));
    LeaveNameWith(QStringLiteral("apcp"));
    QVERIFY(Form().Extras().Empty());
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    QVERIFY(QString::fromStdString(m_boxes->Boxes().front().text).contains("apcp.opt line 1: unknown key"));
}

// The export waits for a Run, then writes the last Run's case with its
// nozzle: openMotor's file with a pressure range per run.  A value openMotor
// would not take is told and the dialog stays open for another try.
// Catches an export of the form's unrun fields, or a refusal that closes
// the dialog having written nothing.
void NozzleExportTest::exportTakesTheLastRunsCase()
{
    for (const char* data : {"kalcoded.daf", "jannaf.daf"})
        QVERIFY(m_work->WriteFile(QLatin1String(data), ReadData(data)));
    QAction* entry = ExportEntry(Form().MenuBar());
    QVERIFY(entry != nullptr);
    QVERIFY(!entry->isEnabled());
    QVERIFY(m_work->WriteFile("apcp.inp", kAluminisedDeck));
    QVERIFY(m_work->WriteFile("apcp.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n"));
    LeaveNameWith(QStringLiteral("apcp"));
    Run();
    QCOMPARE(m_work->CommandLog(), (QStringList{"tharsel", "notepad apcp.out"}));
    QVERIFY(entry->isEnabled());
    // The form changes after the Run; the export is still of what was run.
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, QStringLiteral("other")));

    const QString path = m_work->Path() + QStringLiteral("/motors/apcp.ric");
    QVERIFY(QDir().mkpath(m_work->Path() + QStringLiteral("/motors")));
    auto tries = std::make_shared<int>(0);
    auto cramped = std::make_shared<QStringList>();
    AnswerNextQtDialog([path, tries, cramped](QWidget* modal) {
        auto* dialog = dynamic_cast<COpenMotorDlg*>(modal);
        if (dialog == nullptr)
            return false;
        ++*tries;
        if (*tries == 1) {
            SaveRendering(dialog, QStringLiteral("openmotor-export-dialog"));
            *cramped = TextsThatDoNotFit(dialog);
        }
        SetField(dialog, "burnRateCoefficient", QStringLiteral("5"));
        // First an exponent openMotor refuses, then a good one.
        SetField(dialog, "burnRateExponent", *tries == 1 ? QStringLiteral("1.2") : QStringLiteral("0.35"));
        SetField(dialog, "motorFile", path);
        dialog->accept();
        return true;
    });
    entry->trigger();
    QTRY_VERIFY(QFile::exists(path));
    QVERIFY2(cramped->isEmpty(), qPrintable(cramped->join(" | ")));
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(m_boxes->Boxes().front().text).contains("burn-rate exponent"),
             m_boxes->Boxes().front().text.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray motor = file.readAll();
    QVERIFY(motor.startsWith("data:\n"));
    QCOMPARE(motor.count("\n    - a: "), 2);
    QVERIFY(motor.contains("    throat: 0.0254\n"));
    QVERIFY(motor.contains("    name: 'AP HTPB Al'\n"));
    QVERIFY(QString::fromStdString(Form().StatusText()).startsWith(QStringLiteral("exported apcp to ")));
}

QTEST_MAIN(NozzleExportTest)
#include "NozzleExportTest.moc"
