// What the main case form tells a newcomer, driven through its real widgets
// under the offscreen platform: the ingredient's name beside its number,
// the units, the menu bar with New, Open, Save and the recent cases, the
// status line, the refusal of an empty case file name, and the focus after
// a message box.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "FormTestSupport.h"
#include "IngredientDlg.h"
#include "Resources.h"
#include "TestSeam.h"
#include "WinApp.h"

namespace {

// The shipped database's first 61 lines: lines are only ever appended, so
// the numbers below keep their ingredients however the database grows.
QByteArray ShippedDatabase()
{
    QFile database(WTHARSEL_DATABASE);
    if (!database.open(QIODevice::ReadOnly))
        return {};
    QByteArray lines;
    for (int n = 0; n < 61 && !database.atEnd(); ++n)
        lines += database.readLine();
    return lines;
}

// Answers the next file dialog by choosing FILE, as a person would: its
// name in the dialog's name field, then Return.  (selectFile() leaves that
// field alone once it has the focus; Return then opened nothing, and the
// test hung whenever the dialog had its focus before the answer came.)
void ChooseInNextFileDialog(const QString& file)
{
    AnswerNextQtDialog([file](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        auto* name = chooser != nullptr ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (name == nullptr)
            return false;
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
}

}  // namespace

class CaseGuideTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nameFollowsTheId_data();
    void nameFollowsTheId();
    void pickedIngredientIsNamed();
    void namesWithoutADatabase();
    void idFieldsTellHowToPick();
    void pressureUnitsFollowTheBox();
    void emptyCaseNameRefused_data();
    void emptyCaseNameRefused();
    void caseNameThatCannotNameAFileRefused_data();
    void caseNameThatCannotNameAFileRefused();
    void ctrlSWritesAndStartsNothing();
    void ctrlOLoadsAKeptCase();
    void ctrlNGivesAFreshForm();
    void recentCasesNewestFirst();
    void menuTitlesLeaveTheButtonsTheirKeys();
    void toolsOptimiseReachesTheForm();
    void focusReturnsAfterAMessageBox();

private:
    CCaseDlg& Form() { return *m_form; }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void SaveCaseNamed(const QString& name);

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;
};

void CaseGuideTest::initTestCase()
{
    UseCLocaleForNumbers();
}

void CaseGuideTest::init()
{
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    QVERIFY(m_work->WriteFile(kIngredientDatabase, ShippedDatabase()));
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_form = std::make_unique<CCaseDlg>();
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void CaseGuideTest::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_work.reset();
}

void CaseGuideTest::Press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
}

void CaseGuideTest::SaveCaseNamed(const QString& name)
{
    QVERIFY(TypeInto(Form(), IDC_CASE_FILE, name));
    Press(Qt::Key_S, Qt::ControlModifier);
}

// Catches a name looked up one line off, a name left from the number
// before, "no such ingredient" for 0, a number past the end taken as the
// last line, or a tip without the formula, heat of formation and density.
void CaseGuideTest::nameFollowsTheId_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tipHolds");

    QTest::newRow("1 is the first line") << 1 << "1" << "Aluminium (Al)" << "AL 1";
    QTest::newRow("0 shows nothing") << 1 << "0" << "" << "";
    QTest::newRow("62, one past the end") << 1 << "62" << "no such ingredient" << "1 to 61";
    QTest::newRow("61 is the last line") << 1 << "61" << "MAPO" << "C 9 H 18 N 3 O 1 P 1";
    QTest::newRow("25 in row 3") << 3 << "25" << "Octogen, beta (HMX)" << "74.893 kJ/mol";
    QTest::newRow("text that is no number shows nothing") << 1 << "1x" << "" << "";
}

void CaseGuideTest::nameFollowsTheId()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, tipHolds);
    Form().EnableIngredientRows(10);
    // Something else first, so the row's label has to change.
    QVERIFY(TypeInto(Form(), IngredientIdField(row), "5"));
    QCOMPARE(QString::fromStdString(Form().GetDlgItemText(IngredientNameLabel(row))),
             QString("Magnalium, Al/Mg 50/50, per 100 g"));
    QVERIFY(TypeInto(Form(), IngredientIdField(row), typed));
    QCOMPARE(QString::fromStdString(Form().GetDlgItemText(IngredientNameLabel(row))), name);
    const QString tip = Form().GetDlgItem(IngredientNameLabel(row))->toolTip();
    QVERIFY2(tip.contains(tipHolds), qPrintable(tip));
    if (!name.isEmpty() && name != "no such ingredient") {
        QVERIFY(tip.contains("Heat of formation"));
        QVERIFY(tip.contains("g/cm3"));
    }
    QVERIFY(m_boxes->Boxes().empty());
}

// Catches the picker's number written into the field without the name
// following it: the newcomer's way, F1, a search, Enter.
void CaseGuideTest::pickedIngredientIsNamed()
{
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "0"));
    ModalDialogAnswerer answerer([](CDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), "ammonium perchlorate");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Press(Qt::Key_F1);
    QCOMPARE(answerer.Count(), 1);
    const std::string number = Form().GetDlgItemText(IngredientIdField(1));
    QVERIFY(std::stoi(number) > 0);
    QVERIFY(QString::fromStdString(Form().GetDlgItemText(IngredientNameLabel(1))).startsWith("Ammonium perchlorate"));
}

// Catches a missing database named "no such ingredient" for every number,
// or names kept from a database that is gone.
void CaseGuideTest::namesWithoutADatabase()
{
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "1"));
    QCOMPARE(Form().GetDlgItemText(IngredientNameLabel(1)), std::string("Aluminium (Al)"));
    QVERIFY(m_work->Remove(kIngredientDatabase));
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "2"));
    QCOMPARE(Form().GetDlgItemText(IngredientNameLabel(1)), std::string(""));
    QVERIFY(Form().GetDlgItem(IngredientNameLabel(1))->toolTip().contains("cannot be read"));
    QVERIFY(m_boxes->Boxes().empty());
}

// Catches ID fields that do not say how to pick from the database, and the
// hint left standing on the status line once the focus has moved on to a
// field where F1 picks nothing.
void CaseGuideTest::idFieldsTellHowToPick()
{
    Form().EnableIngredientRows(10);
    for (int row = 1; row <= 10; ++row)
        QCOMPARE(Form().GetDlgItem(IngredientIdField(row))->toolTip(), QString("F1: choose from the database"));
    Form().NextDlgCtl(IngredientIdField(5));
    QCOMPARE(Form().StatusText(), std::string("F1: choose from the database"));
    Form().NextDlgCtl(IngredientWeightField(5));
    QCOMPARE(Form().StatusText(), std::string());
    Form().NextDlgCtl(IngredientIdField(6));
    QCOMPARE(Form().StatusText(), std::string("F1: choose from the database"));
}

// Catches the pressure units not following the atmospheres box, whether
// the user ticks it or a loaded case does.
void CaseGuideTest::pressureUnitsFollowTheBox()
{
    QCOMPARE(Form().GetDlgItemText(IDC_CHAMBER_UNIT), std::string("psia"));
    Form().NextDlgCtl(IDC_PRESSURE_IN_ATM);
    Press(Qt::Key_Space);
    QCOMPARE(Form().IsDlgButtonChecked(IDC_PRESSURE_IN_ATM), BST_CHECKED);
    QCOMPARE(Form().GetDlgItemText(IDC_CHAMBER_UNIT), std::string("atm"));
    QCOMPARE(Form().GetDlgItemText(IDC_EXHAUST_UNIT), std::string("atm"));
    SaveCaseNamed("inatm");
    Press(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Form().GetDlgItemText(IDC_CHAMBER_UNIT), std::string("psia"));
    QVERIFY(TypeInto(Form(), IDC_CASE_FILE, "inatm"));
    Press(Qt::Key_Tab);
    QCOMPARE(Form().GetDlgItemText(IDC_EXHAUST_UNIT), std::string("atm"));
}

// Catches an empty or blank case file name that writes a hidden ".inp" or
// input.dat, starts a command, or is refused without a word or with the
// focus elsewhere.
void CaseGuideTest::emptyCaseNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");
    QTest::newRow("empty, Enter") << "" << "enter";
    QTest::newRow("empty, Run button") << "" << "button";
    QTest::newRow("blanks, Enter") << "   " << "enter";
    QTest::newRow("empty, Ctrl+S") << "" << "save";
}

void CaseGuideTest::emptyCaseNameRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, way);
    Form().SetDlgItemText(IDC_CASE_FILE, name.toStdString());
    Form().NextDlgCtl(IDC_INITIAL_TEMPERATURE);
    if (way == "enter")
        Press(Qt::Key_Return);
    else if (way == "button")
        QTest::mouseClick(Form().GetDlgItem(IDOK), Qt::LeftButton);
    else
        Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    QCOMPARE(m_boxes->Boxes().front().text, std::string("Enter a case file name."));
    QCOMPARE(m_boxes->Boxes().front().caption, std::string("Error"));
    QVERIFY(!m_work->Exists("input.dat"));
    QVERIFY(!m_work->Exists(".inp"));
    QVERIFY(!m_work->Exists(name + ".inp"));
    QVERIFY(m_work->CommandLog().isEmpty());
    QCOMPARE(Form().GetFocusId(), IDC_CASE_FILE);
    QVERIFY(Form().IsOpen());
}

// A case file name that would put the case in another folder ("a/b", where
// the engine and the viewer never look), or hide it ("..": "...inp",
// "...out"), is refused before Run or Save writes anything.  Catches the
// engine started anyway and the viewer opened on a missing report.
void CaseGuideTest::caseNameThatCannotNameAFileRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");
    QTest::newRow("slash, Enter") << "a/b" << "enter";
    QTest::newRow("slash, Ctrl+S") << "a/b" << "save";
    QTest::newRow("backslash, Enter") << "a\\b" << "enter";
    QTest::newRow("colon, Ctrl+S") << "c:demo" << "save";
    QTest::newRow("two dots, Enter") << ".." << "enter";
    QTest::newRow("two dots, Ctrl+S") << ".." << "save";
    QTest::newRow("leading dot, Enter") << ".demo" << "enter";
}

void CaseGuideTest::caseNameThatCannotNameAFileRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, way);
    QVERIFY(TypeInto(Form(), IDC_CASE_FILE, name));
    Form().NextDlgCtl(IDC_INITIAL_TEMPERATURE);
    Press(way == "enter" ? Qt::Key_Return : Qt::Key_S, way == "enter" ? Qt::NoModifier : Qt::ControlModifier);
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    QCOMPARE(m_boxes->Boxes().front().text,
             std::string("A case file name cannot contain /, \\ or :, nor begin with a dot."));
    QCOMPARE(m_boxes->Boxes().front().caption, std::string("Error"));
    QVERIFY(!m_work->Exists("input.dat"));
    QVERIFY(!m_work->Exists(name + ".inp"));
    QVERIFY(m_work->CommandLog().isEmpty());
    QCOMPARE(Form().GetFocusId(), IDC_CASE_FILE);
    QVERIFY(Form().IsOpen());
}

// Catches a Save that starts a command, writes a copy that differs from
// input.dat or from what Run writes, or says nothing.
void CaseGuideTest::ctrlSWritesAndStartsNothing()
{
    QVERIFY(TypeInto(Form(), IDC_CASE_TITLE, "saved case"));
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "25"));
    QVERIFY(TypeInto(Form(), IngredientWeightField(1), "68.5"));
    SaveCaseNamed("demo");
    QVERIFY(m_work->CommandLog().isEmpty());
    QVERIFY(m_boxes->Boxes().empty());
    const QByteArray saved = m_work->ReadFile("demo.inp");
    QVERIFY(saved.startsWith("demo"));
    QVERIFY(saved.contains("saved case"));
    QCOMPARE(m_work->ReadFile("input.dat"), saved);
    QCOMPARE(Form().StatusText(), std::string("saved demo.inp"));
    QVERIFY(Form().IsOpen());

    // Run writes the very same deck.
    m_work->Remove("input.dat");
    Press(Qt::Key_Return);
    QCOMPARE(m_work->ReadFile("input.dat"), saved);
    QCOMPARE(m_work->CommandLog(), (QStringList{"tharsel", "notepad demo.out"}));
}

// Catches Open that does not load the chosen case as leaving the case file
// name does, or loads it without saying so.
void CaseGuideTest::ctrlOLoadsAKeptCase()
{
    QVERIFY(TypeInto(Form(), IDC_CASE_TITLE, "kept title"));
    QVERIFY(TypeInto(Form(), IDC_COMPONENT_COUNT, "2"));
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "61"));
    QVERIFY(TypeInto(Form(), IngredientIdField(1) + 1, "25"));
    QVERIFY(TypeInto(Form(), IngredientWeightField(2), "12.5"));
    QVERIFY(TypeInto(Form(), IDC_CHAMBER_PRESSURE, "1500"));
    SaveCaseNamed("kept");
    QVERIFY(m_work->Exists("kept.inp"));

    Press(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_FILE), std::string(""));
    QCOMPARE(Form().GetDlgItemText(IDC_CHAMBER_PRESSURE), std::string("1000"));
    ChooseInNextFileDialog(m_work->Path() + "/kept.inp");
    Press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_FILE), std::string("kept"));
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_TITLE), std::string("kept title      "));
    QCOMPARE(Form().GetDlgItemText(IDC_COMPONENT_COUNT), std::string("2"));
    QCOMPARE(Form().GetDlgItemText(IngredientIdField(1) + 1), std::string("25"));
    QCOMPARE(Form().GetDlgItemText(IngredientWeightField(2)), std::string("12.5"));
    QCOMPARE(Form().GetDlgItemText(IDC_CHAMBER_PRESSURE), std::string("1500"));
    QVERIFY(Form().IsDlgItemEnabled(IngredientIdField(1) + 1));
    QCOMPARE(Form().GetDlgItemText(IngredientNameLabel(1) + 1), std::string("Octogen, beta (HMX)"));
    QCOMPARE(Form().StatusText(), std::string("loaded kept.inp"));
    QVERIFY(m_boxes->Boxes().empty());
    QVERIFY(m_work->CommandLog().isEmpty());
    // The longest name in the database, cut within its place.
    QVERIFY(TypeInto(Form(), IngredientIdField(1), "5"));
    const QStringList misfits = TextsThatDoNotFit(m_form.get());
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(" | ")));
    QVERIFY(!SaveRendering(m_form.get(), "case-form-loaded").isEmpty());
}

// Catches New leaving values of the case before, rows enabled, or the
// focus away from the case file name.
void CaseGuideTest::ctrlNGivesAFreshForm()
{
    QVERIFY(TypeInto(Form(), IDC_CASE_TITLE, "old"));
    QVERIFY(TypeInto(Form(), IDC_COMPONENT_COUNT, "4"));
    Press(Qt::Key_Tab);
    QVERIFY(Form().IsDlgItemEnabled(IngredientIdField(1) + 3));
    Press(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_TITLE), std::string(""));
    QCOMPARE(Form().GetDlgItemText(IDC_COMPONENT_COUNT), std::string("1"));
    QVERIFY(Form().IsDlgItemEnabled(IngredientIdField(1)));
    QVERIFY(!Form().IsDlgItemEnabled(IngredientIdField(1) + 1));
    QCOMPARE(Form().GetFocusId(), IDC_CASE_FILE);
    QVERIFY(m_boxes->Boxes().empty());
}

// Catches recent cases listed oldest first, more than eight of them, or an
// entry that does not load its case.
void CaseGuideTest::recentCasesNewestFirst()
{
    for (int i = 1; i <= 9; ++i) {
        SaveCaseNamed(QString("case%1").arg(i));
        // File times must differ for the order to be the saving order.
        QFile file(m_work->Path() + QString("/case%1.inp").arg(i));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(i - 100), QFileDevice::FileModificationTime));
    }
    const std::vector<std::string> expected = {"case9", "case8", "case7", "case6",
                                               "case5", "case4", "case3", "case2"};
    QCOMPARE(CCaseDlg::RecentCases(), expected);
    QAction* entry = MenuEntry(Form().MenuBar(), "File", "3 case7");
    QVERIFY(entry != nullptr);
    QVERIFY(MenuEntry(Form().MenuBar(), "File", "9 case1") == nullptr);
    Press(Qt::Key_N, Qt::ControlModifier);
    entry = MenuEntry(Form().MenuBar(), "File", "3 case7");
    QVERIFY(entry != nullptr);
    entry->trigger();
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_FILE), std::string("case7"));
    QCOMPARE(Form().StatusText(), std::string("loaded case7.inp"));
}

// Catches a menu title that takes Alt+A, Alt+E, Alt+R or Alt+P from the
// buttons, or a menu entry missing.
void CaseGuideTest::menuTitlesLeaveTheButtonsTheirKeys()
{
    QStringList titles;
    for (QAction* title : Form().MenuBar()->actions()) {
        titles << title->text();
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        for (Qt::Key key : {Qt::Key_A, Qt::Key_E, Qt::Key_R, Qt::Key_P})
            QVERIFY2(mnemonic != QKeySequence(Qt::ALT | key), qPrintable(title->text()));
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(title->text()));
    }
    QCOMPARE(titles, (QStringList{"&File", "R&un", "&Tools", "&Help"}));
    for (const auto& [menu, entry] : std::vector<std::pair<QString, QString>>{
             {"File", "New"}, {"File", "Open..."}, {"File", "Save"}, {"File", "Exit"}, {"Run", "Run"},
             {"Run", "Parametric Run..."}, {"Tools", "Ingredients..."}, {"Tools", "Optimise..."}, {"Help", "Field help"},
             {"Help", "About wTharsel..."}})
        QVERIFY2(MenuEntry(Form().MenuBar(), menu, entry) != nullptr, qPrintable(menu + " " + entry));
    // Alt+R is still the Run button's.
    QVERIFY(TypeInto(Form(), IDC_CASE_FILE, "probe"));
    Press(Qt::Key_R, Qt::AltModifier);
    // A mnemonic presses its button a moment later, as a click shows.
    QTRY_COMPARE(m_work->CommandLog(), (QStringList{"tharsel", "notepad probe.out"}));
}

// Catches the Tools entry not reaching the optimiser: on a form of one
// ingredient it says what the optimiser needs, in a box the form owns.
void CaseGuideTest::toolsOptimiseReachesTheForm()
{
    QAction* optimise = MenuEntry(Form().MenuBar(), "Tools", "Optimise...");
    QVERIFY(optimise != nullptr);
    optimise->trigger();
    QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
    QCOMPARE(m_boxes->Boxes().front().text,
             std::string("Optimising a composition needs 2 to 10 ingredients on the form."));
    QCOMPARE(m_boxes->Boxes().front().owner, m_form.get());
}

// Catches the focus lost when a real message box closes on a desktop
// without a window manager (the offscreen platform has none).
void CaseGuideTest::focusReturnsAfterAMessageBox()
{
    m_boxes.reset();  // real boxes from here on
    Form().NextDlgCtl(IDC_INITIAL_TEMPERATURE);
    auto boxSeen = std::make_shared<bool>(false);
    AnswerNextQtDialog([boxSeen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return false;
        *boxSeen = true;
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
    Press(Qt::Key_F1);
    QVERIFY(*boxSeen);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_form.get()));
    QCOMPARE(Form().GetFocusId(), IDC_INITIAL_TEMPERATURE);
}

QTEST_MAIN(CaseGuideTest)
#include "CaseGuideTest.moc"
