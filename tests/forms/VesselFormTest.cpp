// Tools > Closed vessel... on the real main form under the offscreen
// platform: the option and its loading density taken, written beside the
// deck and the case with the other inputs beyond the deck, refused when out
// of range, and removed when the option is turned off.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "DeckOptions.h"
#include "FormTestSupport.h"
#include "GlobalRunTable.h"
#include "TestSeam.h"
#include "VesselDlg.h"
#include "WinApp.h"

namespace {

// NC/NG 55/45 at 1000 psia to 14.696 psia.
const QByteArray kDoubleBaseDeck = "probe   .out\r\n"
                                   "NC NG            \r\n"
                                   "    2    0    1\r\n"
                                   "1.000000    \r\n"
                                   "298.150000  \r\n"
                                   "0.300000    0.000000    0.000000    \r\n"
                                   "00000000\r\n"
                                   "   48   50\r\n"
                                   "1000.000000 14.696000   55.000000   45.000000   \r\n";

void SetField(QWidget* dialog, const char* name, const QString& text)
{
    auto* field = dialog->findChild<QLineEdit*>(QLatin1String(name));
    QVERIFY2(field != nullptr, name);
    field->setText(text);
}

void SetOption(QWidget* dialog, bool on)
{
    auto* option = dialog->findChild<QCheckBox*>(QStringLiteral("vessel"));
    QVERIFY(option != nullptr);
    option->setChecked(on);
}

}  // namespace

class VesselFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseCLocaleForNumbers(); }
    void init();
    void cleanup();

    void vesselTakenAndWrittenBesideDeckAndCase();
    void vesselDialogRefusals_data();
    void vesselDialogRefusals();
    void optionOffRemovesTheSideFiles();

private:
    CCaseDlg& Form() { return *m_form; }
    // Opens Tools > Closed vessel... and lets ACT fill the dialog; ACT's
    // answer: true to press OK, false to cancel.
    void Vessel(std::function<bool(QDialog*)> act);
    void Run();

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;
};

void VesselFormTest::init()
{
    g_runTable = RunTable{};
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_form = std::make_unique<CCaseDlg>();
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void VesselFormTest::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_work.reset();
    g_runTable = RunTable{};
}

void VesselFormTest::Vessel(std::function<bool(QDialog*)> act)
{
    QVERIFY(AnswerMenuDialog<CVesselDlg>(Form().MenuBar(), QStringLiteral("Tools"), QStringLiteral("Closed vessel..."),
                                         std::move(act)));
}

void VesselFormTest::Run()
{
    QString failure;
    QVERIFY2(TypeAndPressReturn(m_form.get(), Form(), IDC_EXHAUST_PRESSURE, QStringLiteral("14.696"), failure),
             qPrintable(failure));
}

// The loading density reaches the form beside a nozzle already set, and a
// Run writes both beside input.dat for the engine and beside the case's
// deck; the status line says what was taken.  Catches a density that never
// reaches the engine, or a nozzle dropped by the vessel's dialog.
void VesselFormTest::vesselTakenAndWrittenBesideDeckAndCase()
{
    QVERIFY(m_work->WriteFile("probe.inp", kDoubleBaseDeck));
    QVERIFY(m_work->WriteFile("probe.opt", "nozzle_half_angle_deg = 15\nthroat_diameter_mm = 25.4\n"));
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, QStringLiteral("probe")));
    QTest::keyClick(Form().GetDlgItem(IDC_CASE_FILE), Qt::Key_Tab);
    QVERIFY(Form().Extras().nozzleHalfAngleDeg.has_value());
    auto cramped = std::make_shared<QStringList>();
    Vessel([cramped](QDialog* dialog) {
        SetOption(dialog, true);
        SetField(dialog, "vessel_loading_density_g_cm3", QStringLiteral(" 0.2 "));
        *cramped = TextsThatDoNotFit(dialog);
        SaveRendering(dialog, QStringLiteral("vessel-dialog"));
        return true;
    });
    QVERIFY2(cramped->isEmpty(), qPrintable(cramped->join(" | ")));
    QCOMPARE(*Form().Extras().vesselLoadingDensity, 0.2);
    QCOMPARE(*Form().Extras().nozzleHalfAngleDeg, 15.0);
    QCOMPARE(QString::fromStdString(Form().StatusText()),
             QStringLiteral("closed vessel: loading density 0.2 g/cm3"));
    Run();
    const QByteArray written = QByteArray::fromStdString(FormatDeckOptions(Form().Extras()));
    QVERIFY(written.contains("vessel_loading_density_g_cm3 = 0.2\n"));
    QCOMPARE(m_work->ReadFile("input.opt"), written);
    QCOMPARE(m_work->ReadFile("probe.opt"), written);
    QVERIFY(m_boxes->Boxes().empty());
}

// Refusals name the field and keep the dialog open, the form's values
// unchanged when it is then cancelled.  Catches a decimal comma taken as 0,
// a density in kg/m3 taken, or the option on without a density.
void VesselFormTest::vesselDialogRefusals_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("words");
    QTest::newRow("decimal comma") << "0,2" << "Loading density: 0,2 is not a loading density in g/cm3";
    QTest::newRow("kilograms per cubic metre") << "200" << "Loading density: 200 is not a loading density";
    QTest::newRow("option on, no density") << "" << "Loading density: none given";
}

void VesselFormTest::vesselDialogRefusals()
{
    QFETCH(QString, density);
    QFETCH(QString, words);
    auto stayedOpen = std::make_shared<bool>(false);
    Vessel([=](QDialog* dialog) {
        SetOption(dialog, true);
        SetField(dialog, "vessel_loading_density_g_cm3", density);
        dialog->accept();
        *stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        return false;
    });
    QVERIFY(*stayedOpen);
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    const MessageBoxRecord& box = m_boxes->Boxes().front();
    QCOMPARE(box.caption, std::string("Error"));
    QVERIFY2(QString::fromStdString(box.text).contains(words), box.text.c_str());
    QVERIFY(Form().Extras().Empty());
}

// The option turned off drops the density, and the next Run removes the
// side files the last one wrote.  Catches a stale input.opt burning the
// charge in a vessel no longer asked for.
void VesselFormTest::optionOffRemovesTheSideFiles()
{
    QVERIFY(::TypeInto(Form(), IDC_CASE_FILE, QStringLiteral("probe")));
    Vessel([](QDialog* dialog) {
        SetOption(dialog, true);
        SetField(dialog, "vessel_loading_density_g_cm3", QStringLiteral("0.15"));
        return true;
    });
    Run();
    QVERIFY(m_work->Exists("input.opt") && m_work->Exists("probe.opt"));
    Vessel([](QDialog* dialog) {
        SetOption(dialog, false);
        return true;
    });
    QVERIFY(Form().Extras().Empty());
    QCOMPARE(QString::fromStdString(Form().StatusText()),
             QStringLiteral("no closed vessel: the report has no closed-vessel section"));
    Run();
    QVERIFY(!m_work->Exists("input.opt"));
    QVERIFY(!m_work->Exists("probe.opt"));
}

QTEST_MAIN(VesselFormTest)
#include "VesselFormTest.moc"
