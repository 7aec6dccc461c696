// Tools -> Ingredients..., driven through its real widgets under the
// offscreen platform: the editor's validation beside each field as one
// types, the heat-of-formation units, Add, Duplicate, Withdraw and Save
// into the own file, the filters, a write that fails, a file changed by
// someone else, and the form's names following a save.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <memory>
#include <string>

#include "CaseDlg.h"
#include "CaseRecord.h"
#include <tharsel/Data.h>

#include "ControlIds.h"
#include "FormTestSupport.h"
#include "IngredientDlg.h"
#include "IngredientsWindow.h"
#include "InputDeck.h"
#include "RunTable.h"
#include "TestSeam.h"
#include "WinApp.h"

namespace {

QByteArray DataFile(const char* name)
{
    QFile file(QStringLiteral(WTHARSEL_DATA_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The elements of the thermochemical data the editor tests pretend to have:
// platinum is not among them, as it is not among the shipped data's.
std::vector<std::string> SomeElements()
{
    return {"C", "H", "O", "N", "CL", "AL", "SR", "K"};
}

// The own file's ingredients as the engine reads them (J/mol, kg/m3); a
// file the engine refuses fails the test.
std::vector<tharsel::IngredientInfo> OwnIngredients(const std::string& text)
{
    const tharsel::Result<std::vector<tharsel::IngredientInfo>> own = tharsel::ReadOwnIngredients(text);
    if (!own) {
        QTest::qFail(own.failure().message.c_str(), __FILE__, __LINE__);
        return {};
    }
    return *own;
}

template <typename Widget>
Widget* Child(QWidget* parent, const char* name)
{
    return parent->findChild<Widget*>(QString::fromLatin1(name));
}

QString Label(QWidget* parent, const char* name)
{
    QLabel* label = Child<QLabel>(parent, name);
    return label != nullptr ? label->text() : QStringLiteral("(no label %1)").arg(QString::fromLatin1(name));
}

// Types TEXT over field NAME of the editor as a person would.
void Type(QWidget* editor, const char* name, const QString& text)
{
    QLineEdit* field = Child<QLineEdit>(editor, name);
    QVERIFY2(field != nullptr, name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The table's row of ingredient NUMBER; -1 when it has none.
int RowOf(QTableWidget* table, int number)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == QString::number(number))
            return row;
    }
    return -1;
}

std::string OwnFile()
{
    QFile file(QString::fromLatin1(kOwnIngredientsFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Answers the next message box with BUTTON, keeping its text.
std::shared_ptr<QString> AnswerNextBox(QMessageBox::StandardButton button)
{
    auto text = std::make_shared<QString>();
    AnswerNextQtDialog([text, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || box->button(button) == nullptr)
            return false;
        *text = box->text();
        box->button(button)->click();
        return true;
    });
    return text;
}

}  // namespace

class IngredientsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void validationBesideEachField_data();
    void validationBesideEachField();
    void heatOfFormationUnits_data();
    void heatOfFormationUnits();
    void addThenSaveWritesOwnLineOne();
    void duplicateMakesAnOwnCopy();
    void withdrawNamesTheCasesAndKeepsTheNumbers();
    void searchAndFilters_data();
    void searchAndFilters();
    void elementWithoutDataRefusedFromTheShippedData();
    void failedWriteLosesNothing();
    void fileChangedOutsideIsNotWrittenOver();
    void formOpensTheWindowAndNamesFollowASave();
    void ownCaseComputesTheSameAfterRestartAndUpgrade();

private:
    IngredientsWindow& Window();
    IngredientEditor* OpenEditor(const char* button);
    void FillEditor(IngredientEditor* editor, const QString& name, const QString& formula, const QString& heat);

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<IngredientsWindow> m_window;
};

void IngredientsWindowTest::initTestCase()
{
    UseCLocaleForNumbers();
}

void IngredientsWindowTest::init()
{
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    QVERIFY(m_work->WriteFile(kIngredientDatabase, DataFile("kalcoded.daf")));
}

void IngredientsWindowTest::cleanup()
{
    if (m_window) {
        // Closing unsaved asks first; the tests close without saving.
        AnswerNextBox(QMessageBox::Discard);
        m_window.reset();
    }
    m_work.reset();
}

IngredientsWindow& IngredientsWindowTest::Window()
{
    if (!m_window) {
        m_window = std::make_unique<IngredientsWindow>();
        m_window->show();
    }
    return *m_window;
}

IngredientEditor* IngredientsWindowTest::OpenEditor(const char* button)
{
    QPushButton* open = Child<QPushButton>(&Window(), button);
    if (open == nullptr || !open->isEnabled())
        return nullptr;
    open->click();
    return Window().findChild<IngredientEditor*>();
}

void IngredientsWindowTest::FillEditor(IngredientEditor* editor, const QString& name, const QString& formula,
                                       const QString& heat)
{
    Type(editor, "name", name);
    Type(editor, "formula", formula);
    Type(editor, "heat", heat);
    Type(editor, "heatUncertainty", "5");
    Type(editor, "density", "1.5");
    Type(editor, "densityUncertainty", "0.02");
    Type(editor, "source", "bench test");
}

// Each fault is told beside its field while typing, OK waits until all are
// right, and the molar mass shows as soon as the formula reads.  Catches a
// formula that does not parse taken as empty, an unknown element or one
// without product species let through, a density of 0 accepted, and a
// comma read as a decimal point.
void IngredientsWindowTest::validationBesideEachField_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("heat");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("problem");        // field with the problem: "formula", "heat", "density"
    QTest::addColumn<QString>("says");           // part of what it says beside the field
    QTest::addColumn<QString>("molarMass");      // part of the molar mass line

    QTest::newRow("NH4ClO4 reads") << "NH4ClO4" << "-295.767" << "1.95" << "" << "" << "117.489 g/mol";
    QTest::newRow("decimal counts read")
        << "C7.075H10.65O0.223N0.063" << "-58" << "0.93" << "" << "" << "100.16";
    QTest::newRow("Al2O3 reads") << "Al2O3" << "-1675.7" << "3.98" << "" << "" << "101.961 g/mol";
    QTest::newRow("element list reads") << "N 1 H 4 CL 1 O 4" << "-295.767" << "1.95" << "" << "" << "117.489";
    QTest::newRow("open group does not parse")
        << "Sr(NO3" << "-978" << "2.99" << "formula" << "not closed" << "does not read";
    QTest::newRow("unknown element") << "Xq2O" << "0" << "1" << "formula" << "\"Xq\" is not an element" << "does not read";
    QTest::newRow("CL for Cl")
        << "NH4CLO4" << "0" << "1" << "formula" << "small second letter: Cl" << "does not read";
    QTest::newRow("element without product species")
        << "PtCl4" << "-231.8" << "4.3" << "formula" << "Pt has no product species" << "336.89";
    QTest::newRow("density 0") << "NH4ClO4" << "-295.767" << "0" << "density" << "above 0" << "117.489";
    QTest::newRow("density negative") << "NH4ClO4" << "-295.767" << "-1.95" << "density" << "above 0" << "117.489";
    QTest::newRow("density not a number") << "NH4ClO4" << "-295.767" << "heavy" << "density" << "above 0" << "117.489";
    QTest::newRow("decimal comma") << "NH4ClO4" << "-295,767" << "1.95" << "heat" << "not a comma" << "117.489";
}

void IngredientsWindowTest::validationBesideEachField()
{
    QFETCH(QString, formula);
    QFETCH(QString, heat);
    QFETCH(QString, density);
    QFETCH(QString, problem);
    QFETCH(QString, says);
    QFETCH(QString, molarMass);
    IngredientEditor editor(QStringLiteral("New own ingredient 1001"), IngredientFields{}, SomeElements());
    editor.show();
    QPushButton* ok = Child<QPushButton>(&editor, "okButton");
    QVERIFY(!ok->isEnabled());
    QVERIFY(!Label(&editor, "nameProblem").isEmpty());
    FillEditor(&editor, "Test ingredient", formula, heat);
    Type(&editor, "density", density);
    for (const char* field : {"name", "formula", "heat", "heatUncertainty", "density", "densityUncertainty", "source"}) {
        const QString beside = Label(&editor, (std::string(field) + "Problem").c_str());
        if (problem == QLatin1String(field))
            QVERIFY2(beside.contains(says), qPrintable(beside));
        else
            QVERIFY2(beside.isEmpty(), qPrintable(QString::fromLatin1(field) + ": " + beside));
    }
    QVERIFY2(Label(&editor, "molarMass").contains(molarMass), qPrintable(Label(&editor, "molarMass")));
    QCOMPARE(ok->isEnabled(), problem.isEmpty());
    QCOMPARE(editor.Result().has_value(), problem.isEmpty());
}

// The unit chooser says what the typed number means; the line holds kJ
// per mole of the formula, and the kJ/kg shown follows as one types.
// Catches kcal taken as kJ, per-mass values not scaled by the molar mass,
// and the uncertainty left in the typed unit.
void IngredientsWindowTest::heatOfFormationUnits_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("kilojoulePerMole");
    QTest::addColumn<double>("uncertaintyPerMole");  // of a typed uncertainty of 5

    // Dibutyl phthalate, -201.4 kcal/mol (Ambler 1936): data/README's line 40.
    QTest::newRow("kcal/mol") << "C16H22O4" << 1 << "-201.4" << -842.6576 << 20.92;
    // AP, -2517.4 kJ/kg: 117.489 g/mol.
    QTest::newRow("kJ/kg") << "NH4ClO4" << 2 << "-2517.4" << -2517.4 * 0.117489 << 5 * 0.117489;
    QTest::newRow("cal/g") << "NH4ClO4" << 3 << "-601.7" << -601.7 * 4.184 * 0.117489 << 5 * 4.184 * 0.117489;
    // The HTPB binder's formula weighs 100.16 g.
    QTest::newRow("kJ per 100 g") << "C7.075H10.65O0.223N0.063" << 4 << "-57.91" << -57.91 * 1.00160 << 5 * 1.00160;
    QTest::newRow("kJ/mol as typed") << "Al2O3" << 0 << "-1675.7" << -1675.7 << 5.0;
}

void IngredientsWindowTest::heatOfFormationUnits()
{
    QFETCH(QString, formula);
    QFETCH(int, unit);
    QFETCH(QString, value);
    QFETCH(double, kilojoulePerMole);
    QFETCH(double, uncertaintyPerMole);
    IngredientEditor editor(QStringLiteral("units"), IngredientFields{}, SomeElements());
    editor.show();
    FillEditor(&editor, "Units", formula, value);
    Child<QComboBox>(&editor, "heatUnit")->setCurrentIndex(unit);
    QVERIFY2(editor.Result().has_value(), qPrintable(Label(&editor, "heatProblem")));
    const tharsel::IngredientInfo& ingredient = *editor.Result();
    // In J/mol and kg/mol; within the molar mass's last digits.
    const double heat = ingredient.heatOfFormation / 1000.0;
    QVERIFY2(std::abs(heat - kilojoulePerMole) < 2e-5 * std::abs(kilojoulePerMole) + 1e-9,
             qPrintable(QString::number(heat, 'g', 10)));
    QVERIFY(std::abs(ingredient.heatOfFormationUncertainty / 1000.0 - uncertaintyPerMole) < 2e-5 * uncertaintyPerMole);
    const double perKilogram = heat / ingredient.molarMass;
    QVERIFY2(Label(&editor, "heatPerKilogram").contains(QString::number(perKilogram, 'f', 1)),
             qPrintable(Label(&editor, "heatPerKilogram")));
    const QStringList misfits = TextsThatDoNotFit(&editor);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(" | ")));
    if (unit == 1)
        QVERIFY(!SaveRendering(&editor, "ingredient-editor").isEmpty());
}

// Add, fill, OK, Save: the own file's first line, which the engine reads
// back as ingredient 1001 with the values typed.  Catches a line written
// in another unit or field order, or numbered from the database's end.
void IngredientsWindowTest::addThenSaveWritesOwnLineOne()
{
    QTableWidget* table = Child<QTableWidget>(&Window(), "table");
    const int shipped = table->rowCount();
    QVERIFY(shipped > 190);
    QVERIFY(!Child<QPushButton>(&Window(), "saveButton")->isEnabled());
    IngredientEditor* editor = OpenEditor("addButton");
    QVERIFY(editor != nullptr);
    FillEditor(editor, "My oxidiser (MO)", "NH4ClO4", "-70.7");
    Child<QComboBox>(editor, "heatUnit")->setCurrentIndex(1);  // kcal/mol
    QComboBox* ingredientClass = Child<QComboBox>(editor, "class");
    ingredientClass->setCurrentIndex(ingredientClass->findText("oxidiser"));
    Child<QPushButton>(editor, "okButton")->click();
    QCOMPARE(table->rowCount(), shipped + 1);
    QCOMPARE(table->item(shipped, 0)->text(), QString("1001"));
    QVERIFY(Window().HasUnsavedChanges());
    QVERIFY(OwnFile().empty());
    Child<QPushButton>(&Window(), "saveButton")->click();
    QVERIFY(!Window().HasUnsavedChanges());
    const std::vector<tharsel::IngredientInfo> own = OwnIngredients(OwnFile());
    QCOMPARE(own.size(), std::size_t{1});
    const tharsel::IngredientInfo& mine = own.front();
    QCOMPARE(mine.number, 1001);
    QCOMPARE(mine.name, std::string("My oxidiser (MO)"));
    QCOMPARE(mine.heatOfFormation, -70.7 * 4.184 * 1000.0);
    QCOMPARE(mine.heatOfFormationUncertainty, 5 * 4.184 * 1000.0);
    QCOMPARE(mine.density, 1500.0);
    QCOMPARE(mine.ingredientClass, std::string("oxidiser"));
    QCOMPARE(mine.source, std::string("bench test"));
    QVERIFY(!SaveRendering(&Window(), "ingredients-window").isEmpty());
}

// Duplicate on a shipped line opens the editor with its values and adds an
// own copy; the shipped database is never written.
void IngredientsWindowTest::duplicateMakesAnOwnCopy()
{
    const QByteArray shippedBefore = m_work->ReadFile(kIngredientDatabase);
    QTableWidget* table = Child<QTableWidget>(&Window(), "table");
    table->selectRow(RowOf(table, 41));
    QVERIFY(!Child<QPushButton>(&Window(), "editButton")->isEnabled());
    QVERIFY(!Child<QPushButton>(&Window(), "withdrawButton")->isEnabled());
    IngredientEditor* editor = OpenEditor("duplicateButton");
    QVERIFY(editor != nullptr);
    QCOMPARE(Child<QLineEdit>(editor, "formula")->text(), QString("N 1 H 4 CL 1 O 4"));
    QCOMPARE(Child<QLineEdit>(editor, "heat")->text(), QString("-295.767"));
    QVERIFY(editor->Result().has_value());
    Type(editor, "name", "AP, my lot");
    Child<QPushButton>(editor, "okButton")->click();
    QVERIFY(Window().Save());
    const std::vector<tharsel::IngredientInfo> own = OwnIngredients(OwnFile());
    QCOMPARE(own.size(), std::size_t{1});
    QCOMPARE(own[0].name, std::string("AP, my lot"));
    QCOMPARE(own[0].heatOfFormation, -295767.0);
    QCOMPARE(own[0].heatOfFormationUncertainty, 1350.0);
    QCOMPARE(m_work->ReadFile(kIngredientDatabase), shippedBefore);
}

// Withdraw asks first, naming the saved cases that use the ingredient,
// and marks the line; the later own lines keep their numbers, and Restore
// takes the mark away.  Catches a withdrawal that deletes the line.
void IngredientsWindowTest::withdrawNamesTheCasesAndKeepsTheNumbers()
{
    QVERIFY(m_work->WriteFile(kOwnIngredientsFile,
                              "First ; C 1 H 2 ; -20 ; 0.9 ; checked ; fuel ; 2 ; 0.01 ; me\n"
                              "Second ; C 1 ; 0 ; 2 ; estimate ; fuel ; 1 ; 0.1 ; me\n"));
    CaseRecord record;
    record.m_componentCount = 2;
    RunTable runs;
    runs.runCount = 1;
    runs.ingredientId[0] = 41;
    runs.ingredientId[1] = 1001;
    for (const char* name : {"uses", "alsouses"})
        QVERIFY(m_work->WriteFile(QString::fromLatin1(name) + ".inp", QByteArray::fromStdString(FormatInputDeck(record, runs))));
    runs.ingredientId[1] = 1002;
    QVERIFY(m_work->WriteFile("other.inp", QByteArray::fromStdString(FormatInputDeck(record, runs))));
    QTableWidget* table = Child<QTableWidget>(&Window(), "table");
    table->selectRow(RowOf(table, 1001));
    std::shared_ptr<QString> asked = AnswerNextBox(QMessageBox::Yes);
    Child<QPushButton>(&Window(), "withdrawButton")->click();
    QVERIFY2(asked->contains("alsouses, uses."), qPrintable(*asked));
    QVERIFY(!asked->contains("other"));
    QCOMPARE(table->item(RowOf(table, 1001), 8)->text(), QString("withdrawn"));
    QCOMPARE(Child<QPushButton>(&Window(), "withdrawButton")->text(), QString("&Restore"));
    QVERIFY(Window().Save());
    std::vector<tharsel::IngredientInfo> own = OwnIngredients(OwnFile());
    QCOMPARE(own.size(), std::size_t{2});
    QVERIFY(own[0].withdrawn);
    QCOMPARE(own[1].number, 1002);
    QVERIFY(!own[1].withdrawn);
    Child<QPushButton>(&Window(), "withdrawButton")->click();  // Restore asks nothing
    QVERIFY(Window().Save());
    own = OwnIngredients(OwnFile());
    QCOMPARE(own.size(), std::size_t{2});
    QVERIFY(!own[0].withdrawn);
    QCOMPARE(OwnFile(), std::string("First ; C 1 H 2 ; -20 ; 0.9 ; checked ; fuel ; 2 ; 0.01 ; me\n"
                                    "Second ; C 1 ; 0 ; 2 ; estimate ; fuel ; 1 ; 0.1 ; me\n"));
}

// Search as one types (name, formula or number) and the filters by class,
// element and status; an own line answers to them as a shipped one does.
void IngredientsWindowTest::searchAndFilters_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("ingredientClass");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("shownHolds");
    QTest::addColumn<QList<int>>("hiddenHolds");

    QTest::newRow("name") << "perchlorate" << "" << "" << "" << QList<int>{41, 19} << QList<int>{1, 42};
    QTest::newRow("number") << "1001" << "" << "" << "" << QList<int>{1001} << QList<int>{1, 41};
    QTest::newRow("formula") << "CL 1 O 4" << "" << "" << "" << QList<int>{41, 19} << QList<int>{1};
    QTest::newRow("class metal") << "" << "metal" << "" << "" << QList<int>{1, 2} << QList<int>{41, 1001};
    QTest::newRow("element Al") << "" << "" << "Al" << "" << QList<int>{1, 17} << QList<int>{41, 1001};
    QTest::newRow("status own") << "" << "" << "" << "own" << QList<int>{1001} << QList<int>{1, 41};
    QTest::newRow("status estimate") << "" << "" << "" << "estimate" << QList<int>{42, 1001} << QList<int>{1, 41};
    QTest::newRow("class and element") << "" << "binder" << "N" << "" << QList<int>{42} << QList<int>{1, 41, 1001};
}

void IngredientsWindowTest::searchAndFilters()
{
    QFETCH(QString, search);
    QFETCH(QString, ingredientClass);
    QFETCH(QString, element);
    QFETCH(QString, status);
    QFETCH(QList<int>, shownHolds);
    QFETCH(QList<int>, hiddenHolds);
    QVERIFY(m_work->WriteFile(kOwnIngredientsFile,
                              "Own wax (OW) ; C 1 H 2 ; -25.6 ; 0.93 ; estimate ; fuel ; 2 ; 0.02 ; me\n"));
    QTableWidget* table = Child<QTableWidget>(&Window(), "table");
    QTest::keyClicks(Child<QLineEdit>(&Window(), "search"), search);
    auto choose = [&](const char* name, const QString& text) {
        if (text.isEmpty())
            return;
        QComboBox* box = Child<QComboBox>(&Window(), name);
        const int at = box->findText(text);
        QVERIFY2(at > 0, qPrintable(text));
        box->setCurrentIndex(at);
    };
    choose("classFilter", ingredientClass);
    choose("elementFilter", element);
    choose("statusFilter", status);
    for (int number : shownHolds)
        QVERIFY2(!table->isRowHidden(RowOf(table, number)), qPrintable(QString::number(number)));
    for (int number : hiddenHolds)
        QVERIFY2(table->isRowHidden(RowOf(table, number)), qPrintable(QString::number(number)));
}

// With the shipped thermochemical data in the folder, the window's editor
// refuses an element the data have no product species of.
void IngredientsWindowTest::elementWithoutDataRefusedFromTheShippedData()
{
    QVERIFY(m_work->WriteFile("jannaf.daf", DataFile("jannaf.daf")));
    IngredientEditor* editor = OpenEditor("addButton");
    QVERIFY(editor != nullptr);
    FillEditor(editor, "Platinum chloride", "PtCl4", "-231.8");
    QVERIFY2(Label(editor, "formulaProblem").contains("Pt has no product species"),
             qPrintable(Label(editor, "formulaProblem")));
    Type(editor, "formula", "KClO4");
    QVERIFY2(Label(editor, "formulaProblem").isEmpty(), qPrintable(Label(editor, "formulaProblem")));
    QVERIFY(editor->Result().has_value());
    editor->reject();
}

// A write that fails says so, leaves what was there, and keeps the changes
// in the window to be saved again.  (Root may write anywhere, so the own
// file is made a folder, which no file can replace.)
void IngredientsWindowTest::failedWriteLosesNothing()
{
    QVERIFY(QDir().mkdir(QString::fromLatin1(kOwnIngredientsFile)));
    IngredientEditor* editor = OpenEditor("addButton");
    QVERIFY(editor != nullptr);
    FillEditor(editor, "Kept", "C2H4", "52.4");
    Child<QPushButton>(editor, "okButton")->click();
    std::shared_ptr<QString> said = AnswerNextBox(QMessageBox::Ok);
    QVERIFY(!Window().Save());
    QVERIFY2(said->contains("Cannot write ingredients.daf"), qPrintable(*said));
    QVERIFY(said->contains("the changes are still here"));
    QVERIFY(Window().HasUnsavedChanges());
    QVERIFY(QFileInfo(QString::fromLatin1(kOwnIngredientsFile)).isDir());
    QTableWidget* table = Child<QTableWidget>(&Window(), "table");
    QCOMPARE(table->item(RowOf(table, 1001), 1)->text(), QString("Kept"));
}

// Someone else's change to the own file since the window read it is not
// written over: their lines, and so their numbers, stay.
void IngredientsWindowTest::fileChangedOutsideIsNotWrittenOver()
{
    QVERIFY(m_work->WriteFile(kOwnIngredientsFile, "First ; C 1 ; 0 ; 2\n"));
    Window();
    const QByteArray theirs = "First ; C 1 ; 0 ; 2\nTheirs ; H 2 ; 0 ; 0.1\n";
    QVERIFY(m_work->WriteFile(kOwnIngredientsFile, theirs));
    IngredientEditor* editor = OpenEditor("addButton");
    QVERIFY(editor != nullptr);
    FillEditor(editor, "Mine", "C2H4", "52.4");
    Child<QPushButton>(editor, "okButton")->click();
    std::shared_ptr<QString> said = AnswerNextBox(QMessageBox::Ok);
    QVERIFY(!Window().Save());
    QVERIFY2(said->contains("changed outside this window"), qPrintable(*said));
    QCOMPARE(m_work->ReadFile(kOwnIngredientsFile), theirs);
}

// Tools -> Ingredients... opens the window beside the form; a save there
// names the own ingredient beside the row that holds its number.
void IngredientsWindowTest::formOpensTheWindowAndNamesFollowASave()
{
    MessageBoxRecorder boxes;
    CCaseDlg form;
    form.Create();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(TypeInto(form, IngredientIdField(1), "1001"));
    QCOMPARE(form.GetDlgItemText(IngredientNameLabel(1)), std::string("no such ingredient"));
    QAction* entry = MenuEntry(form.MenuBar(), "Tools", "Ingredients...");
    QVERIFY(entry != nullptr);
    entry->trigger();
    IngredientsWindow* window = form.findChild<IngredientsWindow*>();
    QVERIFY(window != nullptr && window->isVisible());
    entry->trigger();
    QCOMPARE(form.findChildren<IngredientsWindow*>().size(), qsizetype{1});
    Child<QPushButton>(window, "addButton")->click();
    auto* editor = window->findChild<IngredientEditor*>();
    QVERIFY(editor != nullptr);
    FillEditor(editor, "Own fuel (OF)", "C10H16", "-100");
    Child<QPushButton>(editor, "okButton")->click();
    QVERIFY(window->Save());
    QCOMPARE(form.GetDlgItemText(IngredientNameLabel(1)), std::string("Own fuel (OF)"));
    window->close();
}

namespace {

// The first data row of a case table by its header's column names.
std::map<std::string, std::string> FirstRow(const QByteArray& csv)
{
    const QList<QByteArray> lines = csv.split('\n');
    std::map<std::string, std::string> row;
    if (lines.size() < 2)
        return row;
    const QList<QByteArray> names = lines[0].split(','), fields = lines[1].split(',');
    for (qsizetype i = 0; i < names.size() && i < fields.size(); ++i)
        row[names[i].toStdString()] = fields[i].toStdString();
    return row;
}

}  // namespace

// A user's own ingredient through its whole life: added in the window and
// saved, a case run with it from the form by the real engine, the
// application started afresh, a newer shipped database with lines appended
// put in its place, and the case run again: the same report and case table
// to the byte, the data's spread in both.  Catches own numbers that move
// with the shipped database, an own file lost or not read on a fresh start,
// and a run whose spread is missing from the report or the table.
void IngredientsWindowTest::ownCaseComputesTheSameAfterRestartAndUpgrade()
{
    QVERIFY(m_work->WriteFile("jannaf.daf", DataFile("jannaf.daf")));
    QVERIFY(m_work->WriteFile("transport.daf", DataFile("transport.daf")));
    QVERIFY(m_work->WriteFile("setup.kal", "HD\nkalcoded.daf\nnotused\njannaf.daf\nresults.csv\n"));
    QVERIFY(m_work->WriteFile("tharsel", "#!/bin/sh\necho tharsel >> commands.log\n"
                                         "XDG_CACHE_HOME=\"$PWD/cache\" exec \"" THARSEL_PROGRAM "\" \"$@\"\n"));
    QVERIFY(QFile::setPermissions(QStringLiteral("tharsel"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray shipped = m_work->ReadFile(kIngredientDatabase);
    QByteArray report, table;
    for (int start = 0; start < 2; ++start) {
        MessageBoxRecorder boxes;
        CCaseDlg form;
        form.Create();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAction* entry = MenuEntry(form.MenuBar(), "Tools", "Ingredients...");
        QVERIFY(entry != nullptr);
        entry->trigger();
        IngredientsWindow* window = form.findChild<IngredientsWindow*>();
        QVERIFY(window != nullptr);
        QTableWidget* listed = Child<QTableWidget>(window, "table");
        if (start == 0) {
            Child<QPushButton>(window, "addButton")->click();
            auto* editor = window->findChild<IngredientEditor*>();
            QVERIFY(editor != nullptr);
            FillEditor(editor, "My binder (MB)", "C7.075H10.65O0.223N0.063", "-58");
            Type(editor, "density", "0.93");
            QComboBox* ingredientClass = Child<QComboBox>(editor, "class");
            ingredientClass->setCurrentIndex(ingredientClass->findText("binder"));
            Child<QPushButton>(editor, "okButton")->click();
            QVERIFY(window->Save());
        } else {
            // What the restarted window lists: the upgrade's lines after the
            // shipped ones, the own line still 1001.
            QCOMPARE(listed->item(RowOf(listed, 1001), 1)->text(), QString("My binder (MB)"));
            const int newest = static_cast<int>(shipped.count('\n')) + 2;
            QVERIFY(RowOf(listed, newest) >= 0);
            QCOMPARE(listed->item(RowOf(listed, newest), 1)->text(), QString("Upgrade two"));
        }
        window->close();
        QVERIFY(TypeInto(form, IDC_CASE_FILE, "mine"));
        QVERIFY(TypeInto(form, IDC_COMPONENT_COUNT, "3"));
        const std::pair<const char*, const char*> rows[] = {{"41", "68"}, {"1001", "14"}, {"1", "18"}};
        for (int row = 1; row <= 3; ++row) {
            QVERIFY(TypeInto(form, IngredientIdField(row), rows[row - 1].first));
            QVERIFY(TypeInto(form, IngredientWeightField(row), rows[row - 1].second));
        }
        QCOMPARE(form.GetDlgItemText(IngredientNameLabel(2)), std::string("My binder (MB)"));
        QVERIFY(m_work->Remove("mine.out") || start == 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(boxes.Boxes().empty(), boxes.Boxes().empty() ? "" : boxes.Boxes().front().text.c_str());
        QCOMPARE(m_work->CommandLog().count("tharsel"), start + 1);
        const QByteArray out = m_work->ReadFile("mine.out"), csv = m_work->ReadFile("mine.csv");
        QVERIFY2(out.contains("My binder"), out.constData());
        std::map<std::string, std::string> figures = FirstRow(csv);
        QCOMPARE(figures["status"], std::string("ok"));
        if (start == 0) {
            // The spread beside Isp, most of it from the estimated binder.
            QVERIFY2(out.contains("from the data; most from"), out.constData());
            QVERIFY(!figures["shifting_isp_N_s_kg_uncertainty"].empty());
            QVERIFY(std::stod(figures["shifting_isp_N_s_kg_uncertainty"]) > 0.0);
            report = out;
            table = csv;
            // A newer shipped database: lines appended, none moved.
            QVERIFY(m_work->WriteFile(kIngredientDatabase,
                                      shipped + "Upgrade one ; C 1 H 4 ; -74.6 ; 0.42 ; checked ; fuel ; 0.3 ; 0.01 ; test\n"
                                                "Upgrade two ; N 2 ; 0 ; 0.81 ; checked ; inert ; 0.1 ; 0.01 ; test\n"));
        } else {
            QCOMPARE(out, report);
            QCOMPARE(csv, table);
        }
        AnswerNextBox(QMessageBox::Discard);
        form.close();
    }
}

QTEST_MAIN(IngredientsWindowTest)
#include "IngredientsWindowTest.moc"
