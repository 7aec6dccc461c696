// The ingredient picker on its own, driven through its real widgets under
// the offscreen platform: the database read as entries, the preselection,
// the ways out, and a database that cannot be opened.

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "DialogUnits.h"
#include "FormTestSupport.h"
#include "IngredientCatalog.h"
#include "IngredientDlg.h"
#include "Resources.h"
#include "TestSeam.h"
#include "WinApp.h"

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {


QListView* List(CDialog& picker)
{
    return qobject_cast<QListView*>(picker.GetDlgItem(IDC_INGREDIENT_LIST));
}

std::vector<std::string> Entries(CDialog& picker)
{
    std::vector<std::string> entries;
    for (int i = 0; i < picker.ListBoxGetCount(IDC_INGREDIENT_LIST); ++i)
        entries.push_back(picker.ListBoxGetText(IDC_INGREDIENT_LIST, i));
    return entries;
}

}  // namespace

class IngredientDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linesBecomeEntries_data();
    void linesBecomeEntries();
    void longLineKeepsLaterNumbers();
    void entriesShownOnOneLineAndCut();
    void preselection_data();
    void preselection();
    void waysOut_data();
    void waysOut();
    void searchThenEnter_data();
    void searchThenEnter();
    void clearedSearchShowsEverything();
    void filterByClassAndElement_data();
    void filterByClassAndElement();
    void elementListHoldsTheDatabasesElements();
    void classAndStatusShown();
    void columnsLineUp();
    void databaseReadAtEveryOpening();
    void missingDatabaseIsReportedAndCancels();
    void ownIngredientsFollowTheDatabase_data();
    void ownIngredientsFollowTheDatabase();
    void layoutFollowsTheTemplate();

private:
    // Runs a picker modally; ACT drives it while it is open.
    int RunPicker(const std::function<void(CDialog&)>& act);

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    int m_passed = 0;  // the number the picker opens with
    int m_picked = 0;  // the number it hands back
};

void IngredientDlgTest::initTestCase()
{
    UseCLocaleForNumbers();
}

void IngredientDlgTest::init()
{
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_passed = 0;
    m_picked = 0;
}

void IngredientDlgTest::cleanup()
{
    m_boxes.reset();
    m_work.reset();
}

int IngredientDlgTest::RunPicker(const std::function<void(CDialog&)>& act)
{
    ModalDialogAnswerer answerer(act);
    CIngredientDlg picker(m_passed);
    const int result = picker.DoModal();
    m_picked = picker.Picked();
    return result;
}

// Catches a carriage return kept, a line feed trimmed, an empty line
// skipped, a line end added to the last line, or the entries reordered.
void IngredientDlgTest::linesBecomeEntries_data()
{
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<std::vector<std::string>>("entries");

    QTest::newRow("LF lines") << QByteArray("b first\na second\n")
                              << std::vector<std::string>{"b first\n", "a second\n"};
    QTest::newRow("CR LF lines") << QByteArray("b first\r\na second\r\n")
                                 << std::vector<std::string>{"b first\n", "a second\n"};
    QTest::newRow("last line without a line end")
        << QByteArray("first\nlast") << std::vector<std::string>{"first\n", "last"};
    QTest::newRow("empty line in between")
        << QByteArray("first\n\nthird\n") << std::vector<std::string>{"first\n", "\n", "third\n"};
    QTest::newRow("empty database") << QByteArray() << std::vector<std::string>{};
}

void IngredientDlgTest::linesBecomeEntries()
{
    QFETCH(QByteArray, database);
    QFETCH(std::vector<std::string>, entries);
    QVERIFY(m_work->WriteFile(kIngredientDatabase, database));
    std::vector<std::string> shown;
    RunPicker([&](CDialog& picker) { shown = Entries(picker); });
    QCOMPARE(shown, entries);
    QVERIFY(m_boxes->Boxes().empty());
}

// Catches a line longer than the read buffer split into several entries,
// which moves the number of every later ingredient.
void IngredientDlgTest::longLineKeepsLaterNumbers()
{
    const std::string longLine(300, 'x');
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "first\n" + QByteArray::fromStdString(longLine) + "\r\nthird\n"
                                                       + "fourth\n"));
    std::vector<std::string> shown;
    const int result = RunPicker([&](CDialog& picker) {
        shown = Entries(picker);
        DoubleClickListEntry(picker, IDC_INGREDIENT_LIST, 3);
    });
    QCOMPARE(shown, (std::vector<std::string>{"first\n", longLine + "\n", "third\n", "fourth\n"}));
    QCOMPARE(result, IDOK);
    QCOMPARE(m_picked, 4);
}

// Catches the line feed drawn as a line break (a taller entry), a long
// entry wrapped or given a horizontal scroll bar, or an elided text.
void IngredientDlgTest::entriesShownOnOneLineAndCut()
{
    const QByteArray longLine(300, 'w');
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "short\n" + longLine + "\nend\n"));
    RunPicker([&](CDialog& picker) {
        QListView* list = List(picker);
        const QModelIndex shortEntry = list->model()->index(0, 0);
        const QModelIndex longEntry = list->model()->index(1, 0);
        QCOMPARE(list->model()->data(shortEntry).toString(), QString("short"));
        QCOMPARE(list->model()->data(longEntry).toString(), QString::fromLatin1(longLine));
        QCOMPARE(list->visualRect(longEntry).height(), list->visualRect(shortEntry).height());
        QVERIFY(!list->wordWrap());
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(list->visualRect(shortEntry).height() < 2 * list->fontMetrics().height());
        QVERIFY(!SaveRendering(&picker, "ingredient-picker").isEmpty());
    });
}

// Catches 0 selecting the first entry, an index off by one, a number past
// the end selecting the last entry, or a selection not scrolled into view.
void IngredientDlgTest::preselection_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("selected");

    QTest::newRow("12 selects entry 12") << 60 << 12 << 11;
    QTest::newRow("1 selects the first entry") << 60 << 1 << 0;
    QTest::newRow("0 selects entry 41") << 60 << 0 << 40;
    QTest::newRow("-3 selects entry 41") << 60 << -3 << 40;
    QTest::newRow("last entry") << 60 << 60 << 59;
    QTest::newRow("0 with 40 lines selects nothing") << 40 << 0 << LB_ERR;
    QTest::newRow("past the end selects nothing") << 60 << 61 << LB_ERR;
}

void IngredientDlgTest::preselection()
{
    QFETCH(int, lines);
    QFETCH(int, passed);
    QFETCH(int, selected);
    QVERIFY(m_work->WriteFile(kIngredientDatabase, NumberedLines(lines)));
    m_passed = passed;
    int current = -2;
    bool inView = false;
    int scrolled = -1;
    const int result = RunPicker([&](CDialog& picker) {
        current = picker.ListBoxGetCurSel(IDC_INGREDIENT_LIST);
        inView = selected == LB_ERR || ListEntryInView(picker, IDC_INGREDIENT_LIST, selected);
        scrolled = List(picker)->verticalScrollBar()->value();
    });
    QCOMPARE(current, selected);
    QVERIFY(inView);
    if (selected == LB_ERR)
        QCOMPARE(scrolled, 0);
    QCOMPARE(result, IDCANCEL);
    QCOMPARE(m_picked, passed);
}

// Catches a way out with the wrong result, Enter or OK not taking the
// highlighted entry, Enter with nothing highlighted taking something, a
// double-click taking another entry, or the focus not in the search field
// at opening.
void IngredientDlgTest::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("picked");

    QTest::newRow("Enter straight after opening takes entry 12") << "enter" << IDOK << 12;
    QTest::newRow("Down in the search field then Enter takes 13") << "searchdown enter" << IDOK << 13;
    QTest::newRow("Cancel button") << "cancel" << IDCANCEL << 12;
    QTest::newRow("Esc") << "esc" << IDCANCEL << 12;
    QTest::newRow("Close box") << "close" << IDCANCEL << 12;
    QTest::newRow("click on entry 3 then Enter takes 3") << "click 2 enter" << IDOK << 3;
    QTest::newRow("click on entry 5 then OK takes 5") << "click 4 ok" << IDOK << 5;
    QTest::newRow("arrow down in the list then Enter takes 13") << "down enter" << IDOK << 13;
    QTest::newRow("double-click on entry 7") << "double 6" << IDOK << 7;
    QTest::newRow("double-click on entry 1") << "double 0" << IDOK << 1;
}

void IngredientDlgTest::waysOut()
{
    QFETCH(QString, way);
    QFETCH(int, result);
    QFETCH(int, picked);
    QVERIFY(m_work->WriteFile(kIngredientDatabase, NumberedLines(20)));
    m_passed = 12;
    int focusAtOpening = 0;
    const int closed = RunPicker([&](CDialog& picker) {
        focusAtOpening = picker.GetFocusId();
        const QStringList steps = way.split(' ');
        if (steps[0] == "enter") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (steps[0] == "searchdown") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(picker.GetFocusId(), IDC_INGREDIENT_SEARCH);
            QCOMPARE(picker.ListBoxGetCurSel(IDC_INGREDIENT_LIST), 12);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (steps[0] == "cancel") {
            QTest::mouseClick(picker.GetDlgItem(IDCANCEL), Qt::LeftButton);
        } else if (steps[0] == "esc") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (steps[0] == "close") {
            picker.close();
        } else if (steps[0] == "click") {
            ClickListEntry(picker, IDC_INGREDIENT_LIST, steps[1].toInt());
            QCOMPARE(picker.GetFocusId(), IDC_INGREDIENT_LIST);
            if (steps[2] == "ok")
                QTest::mouseClick(picker.GetDlgItem(IDOK), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (steps[0] == "down") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(picker.GetFocusId(), IDC_INGREDIENT_LIST);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(picker.ListBoxGetCurSel(IDC_INGREDIENT_LIST), 12);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (steps[0] == "double") {
            DoubleClickListEntry(picker, IDC_INGREDIENT_LIST, steps[1].toInt());
        }
    });
    QCOMPARE(focusAtOpening, IDC_INGREDIENT_SEARCH);
    QCOMPARE(closed, result);
    QCOMPARE(m_picked, picked);
    QVERIFY(m_boxes->Boxes().empty());
}

// Catches a filter that renumbers the entries (the number taken would be
// the position among those shown), a filter on the whole line instead of
// name and formula, a highlight left on a hidden entry, Enter with no
// entry shown taking a hidden one, or the focus leaving the search field.
// The rows use the shipped database's first 61 lines (lines are only ever
// appended, so their numbers hold); the first and the last are among those
// taken.
void IngredientDlgTest::searchThenEnter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("picked");

    QTest::newRow("alumin takes line 1, the first") << "alumin" << 0 << 3 << 1;
    QTest::newRow("MAPO takes line 61, the last") << "MAPO" << 0 << 1 << 61;
    QTest::newRow("mapo in small letters takes 61") << "mapo" << 0 << 1 << 61;
    QTest::newRow("ma takes Magnesium, line 2") << "ma" << 0 << -1 << 2;
    QTest::newRow("formula C 4 H 8 N 8 takes HMX, line 25") << "C 4 H 8 N 8" << 0 << 1 << 25;
    QTest::newRow("diisocyanate, Down, takes line 60") << "diisocyanate" << 1 << 2 << 60;
    QTest::newRow("dioctyl, Down twice, takes line 58") << "dioctyl" << 2 << 3 << 58;
    QTest::newRow("no match: Enter takes nothing") << "xyzzy" << 0 << 0 << 12;
}

void IngredientDlgTest::searchThenEnter()
{
    QFETCH(QString, search);
    QFETCH(int, downs);
    QFETCH(int, shown);
    QFETCH(int, picked);
    QFile database(WTHARSEL_DATABASE);
    QVERIFY(database.open(QIODevice::ReadOnly));
    QByteArray first61;
    for (int n = 0; n < 61; ++n)
        first61 += database.readLine();
    QVERIFY(m_work->WriteFile(kIngredientDatabase, first61));
    m_passed = 12;
    int entries = 0;
    int visible = 0;
    const int closed = RunPicker([&](CDialog& picker) {
        QTest::keyClicks(QApplication::focusWidget(), search);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(picker.GetFocusId(), IDC_INGREDIENT_SEARCH);
        entries = picker.ListBoxGetCount(IDC_INGREDIENT_LIST);
        for (int row = 0; row < entries; ++row)
            visible += List(picker)->isRowHidden(row) ? 0 : 1;
        QVERIFY(!SaveRendering(&picker, "ingredient-picker-search-" + search.simplified().replace(' ', '-'))
                     .isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(entries, 61);
    if (shown >= 0)
        QCOMPARE(visible, shown);
    else
        QVERIFY(visible > 1 && visible < entries);
    QCOMPARE(closed, IDOK);
    QCOMPARE(m_picked, picked);
}

// Catches an emptied search that leaves entries hidden, or a highlight
// that jumps back when the search is cleared.
void IngredientDlgTest::clearedSearchShowsEverything()
{
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "Alpha ; C 1 ; 0 ; 1\nBeta ; H 2 ; 0 ; 1\nGamma ; N 2 ; 0 ; 1\n"));
    m_passed = 1;
    int hidden = -1;
    const int closed = RunPicker([&](CDialog& picker) {
        QTest::keyClicks(QApplication::focusWidget(), "gam");
        QCOMPARE(picker.ListBoxGetCurSel(IDC_INGREDIENT_LIST), 2);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        hidden = 0;
        for (int row = 0; row < 3; ++row)
            hidden += List(picker)->isRowHidden(row) ? 1 : 0;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(hidden, 0);
    QCOMPARE(closed, IDOK);
    QCOMPARE(m_picked, 3);
}

// A small database of full lines, an older line and a line the engine
// cannot read.
const QByteArray kClassDatabase =
    "Lithium perchlorate (LP) ; LI 1 CL 1 O 4 ; -380.7 ; 2.43 ; checked ; oxidiser ; 1 ; 0.01 ; a\n"
    "Ammonium perchlorate (AP) ; N 1 H 4 CL 1 O 4 ; -295.8 ; 1.95 ; checked ; oxidiser ; 1 ; 0.01 ; b\n"
    "Lithium (Li) ; LI 1 ; 0 ; 0.534 ; checked ; metal ; 0.1 ; 0.01 ; c\n"
    "PTFE, per C2F4 unit ; C 2 F 4 ; -820 ; 2.2 ; estimate ; binder ; 20 ; 0.05 ; d\n"
    "Old own line ; C 1 H 4 ; -74.6 ; 0.42\n"
    "not an ingredient at all\n"
    "Aluminium (Al) ; AL 1 ; 0 ; 2.70 ; checked ; metal ; 0.1 ; 0.01 ; e\n";

// Catches a class or element filter that shows other lines, renumbers the
// entries (the number taken would be the position among those shown),
// leaves the highlight on a hidden entry, ignores the search while a class
// is chosen, or shows an unreadable line under a class.  The lists are
// worked with the keyboard, Down moving one entry at a time.
void IngredientDlgTest::filterByClassAndElement_data()
{
    QTest::addColumn<int>("classDowns");    // 0: all classes, 1: oxidiser, 2: metal, ...
    QTest::addColumn<int>("elementDowns");  // 0: all elements, then Al, C, Cl, F, H, Li, N, O
    QTest::addColumn<QString>("search");
    QTest::addColumn<std::vector<int>>("shown");
    QTest::addColumn<int>("picked");

    QTest::newRow("oxidiser: lines 1 and 2, Enter takes 1") << 1 << 0 << "" << std::vector<int>{1, 2} << 1;
    QTest::newRow("metal: lines 3 and 7") << 2 << 0 << "" << std::vector<int>{3, 7} << 3;
    QTest::newRow("binder: line 4") << 4 << 0 << "" << std::vector<int>{4} << 4;
    QTest::newRow("inert: the older line 5") << 13 << 0 << "" << std::vector<int>{5} << 5;
    QTest::newRow("element Li: lines 1 and 3") << 0 << 6 << "" << std::vector<int>{1, 3} << 1;
    QTest::newRow("element F: line 4") << 0 << 4 << "" << std::vector<int>{4} << 4;
    QTest::newRow("metal holding Li: line 3") << 2 << 6 << "" << std::vector<int>{3} << 3;
    QTest::newRow("oxidiser searched ammon: line 2") << 1 << 0 << "ammon" << std::vector<int>{2} << 2;
    QTest::newRow("all: every line, the unreadable one too")
        << 0 << 0 << "" << std::vector<int>{1, 2, 3, 4, 5, 6, 7} << 6;
    QTest::newRow("curative: nothing, Enter takes nothing") << 7 << 0 << "" << std::vector<int>{} << 6;
}

void IngredientDlgTest::filterByClassAndElement()
{
    QFETCH(int, classDowns);
    QFETCH(int, elementDowns);
    QFETCH(QString, search);
    QFETCH(std::vector<int>, shown);
    QFETCH(int, picked);
    QVERIFY(m_work->WriteFile(kIngredientDatabase, kClassDatabase));
    m_passed = 6;
    std::vector<int> visible;
    const int closed = RunPicker([&](CDialog& picker) {
        QTest::keyClicks(QApplication::focusWidget(), search);
        picker.NextDlgCtl(IDC_CLASS_FILTER);
        for (int i = 0; i < classDowns; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        picker.NextDlgCtl(IDC_ELEMENT_FILTER);
        for (int i = 0; i < elementDowns; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int row = 0; row < picker.ListBoxGetCount(IDC_INGREDIENT_LIST); ++row) {
            if (!List(picker)->isRowHidden(row))
                visible.push_back(row + 1);
        }
        QVERIFY(!SaveRendering(&picker, "ingredient-picker-filter-" + QString::number(classDowns) + "-"
                                            + QString::number(elementDowns))
                     .isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(visible, shown);
    QCOMPARE(closed, IDOK);
    QCOMPARE(m_picked, picked);
}

// Catches an element list built from fixed symbols instead of the
// database's formulas, repeated, unsorted or written in capitals.
void IngredientDlgTest::elementListHoldsTheDatabasesElements()
{
    QVERIFY(m_work->WriteFile(kIngredientDatabase, kClassDatabase));
    std::vector<std::string> elements;
    std::vector<std::string> classes;
    RunPicker([&](CDialog& picker) {
        for (int i = 0; i < picker.ComboBoxGetCount(IDC_ELEMENT_FILTER); ++i)
            elements.push_back(picker.ComboBoxGetText(IDC_ELEMENT_FILTER, i));
        for (int i = 0; i < picker.ComboBoxGetCount(IDC_CLASS_FILTER); ++i)
            classes.push_back(picker.ComboBoxGetText(IDC_CLASS_FILTER, i));
    });
    QCOMPARE(elements, (std::vector<std::string>{"All elements", "Al", "C", "Cl", "F", "H", "Li", "N", "O"}));
    QCOMPARE(classes.size(), std::size_t(14));
    QCOMPARE(classes.front(), std::string("All classes"));
    QCOMPARE(classes[1], std::string("oxidiser"));
    QCOMPARE(classes.back(), std::string("inert"));
}

// Catches the class or the status missing from an entry's columns, or
// standing elsewhere than under their titles; an older line shows its
// defaults, class inert and no status.
void IngredientDlgTest::classAndStatusShown()
{
    const std::string header = CatalogHeader();
    const std::size_t classColumn = header.find("Class");
    const std::size_t statusColumn = header.find("Status");
    QVERIFY(classColumn != std::string::npos && statusColumn != std::string::npos);
    const std::vector<std::string> lines = SplitDatabaseLines(kClassDatabase.toStdString());
    const std::string ptfe = CatalogColumns(4, ReadCatalogEntry(lines[3]));
    QCOMPARE(ptfe.substr(classColumn, 6), std::string("binder"));
    QCOMPARE(ptfe.substr(statusColumn), std::string("estimate"));
    const std::string lp = CatalogColumns(1, ReadCatalogEntry(lines[0]));
    QCOMPARE(lp.substr(classColumn, 8), std::string("oxidiser"));
    QCOMPARE(lp.substr(statusColumn), std::string("checked"));
    const std::string old = CatalogColumns(5, ReadCatalogEntry(lines[4]));
    QCOMPARE(old.substr(classColumn, 5), std::string("inert"));
    QCOMPARE(old.size(), statusColumn);
}

// Catches columns that do not line up: in every line of the shipped
// database the formula, the heat of formation and the density start at the
// same place, the number is the line number, and the header's titles sit
// over their columns.
void IngredientDlgTest::columnsLineUp()
{
    QFile database(WTHARSEL_DATABASE);
    QVERIFY(database.open(QIODevice::ReadOnly));
    const std::vector<std::string> lines = SplitDatabaseLines(database.readAll().toStdString());
    QVERIFY(lines.size() >= 61);
    const std::string header = CatalogHeader();
    const std::size_t formulaColumn = header.find("Formula");
    const std::size_t heatEnd = header.find("kJ/mol") + 6;
    const std::size_t densityEnd = header.find("g/cm3") + 5;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CatalogEntry entry = ReadCatalogEntry(lines[i]);
        QVERIFY2(entry.readable, lines[i].c_str());
        const std::string columns = CatalogColumns(static_cast<int>(i + 1), entry);
        QCOMPARE(std::stoi(columns.substr(0, 4)), static_cast<int>(i + 1));
        QCOMPARE(columns.substr(formulaColumn, entry.formula.size()), entry.formula);
        QCOMPARE(columns[heatEnd - 1] != ' ', true);
        QCOMPARE(columns[heatEnd], ' ');
        // One decimal shown: within half of the last digit.
        QVERIFY(std::abs(std::stod(columns.substr(heatEnd - 10, 10)) - entry.heatOfFormation) <= 0.05 + 1e-9);
        // Three decimals shown.
        QVERIFY(std::abs(std::stod(columns.substr(densityEnd - 8, 8)) - entry.density) <= 0.0005 + 1e-9);
    }
}

// Catches a list kept from an earlier opening instead of the file's
// current content.
void IngredientDlgTest::databaseReadAtEveryOpening()
{
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "old one\nold two\n"));
    std::vector<std::string> first;
    RunPicker([&](CDialog& picker) { first = Entries(picker); });
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "new one\r\nnew two\r\nnew three\r\n"));
    std::vector<std::string> second;
    RunPicker([&](CDialog& picker) { second = Entries(picker); });
    QCOMPARE(first, (std::vector<std::string>{"old one\n", "old two\n"}));
    QCOMPARE(second, (std::vector<std::string>{"new one\n", "new two\n", "new three\n"}));
}

// Catches the process ended, the picker shown without its database, a
// message other than the one error box, or a result other than IDCANCEL.
void IngredientDlgTest::missingDatabaseIsReportedAndCancels()
{
    m_passed = 12;
    int shown = 0;
    int result = 0;
    ShownWindows windows;
    {
        ModalDialogAnswerer answerer([](CDialog&) {});
        CIngredientDlg picker(m_passed);
        result = picker.DoModal();
        m_picked = picker.Picked();
        shown = answerer.Count();
        QCOMPARE(m_boxes->Boxes().size(), std::size_t(1));
        QCOMPARE(m_boxes->Boxes().front().owner, &picker);
    }
    QCOMPARE(result, IDCANCEL);
    QCOMPARE(shown, 0);
    const MessageBoxRecord& box = m_boxes->Boxes().front();
    QCOMPARE(box.text, std::string("Error opening data file"));
    QCOMPARE(box.caption, std::string("Error"));
    QCOMPARE(box.icon, MessageIcon::None);
    QCOMPARE(m_picked, 12);
    QVERIFY(!windows.Captions().contains("Ingredients"));

    // With the database back, the same watch sees the picker shown.
    QVERIFY(m_work->WriteFile(kIngredientDatabase, NumberedLines(3)));
    RunPicker([](CDialog&) {});
    QVERIFY(windows.Captions().contains("Ingredients"));
}

// Catches controls placed otherwise than the template says, a list whose
// height is not whole entries, OK not the default button, Cancel made the
// default, a proportional face for the columns, or a tab order other than
// search, list, the class and element lists, OK and Cancel.
void IngredientDlgTest::layoutFollowsTheTemplate()
{
    QFile database(WTHARSEL_DATABASE);
    QVERIFY(database.open(QIODevice::ReadOnly));
    QVERIFY(m_work->WriteFile(kIngredientDatabase, database.readAll()));
    m_passed = 25;
    RunPicker([&](CDialog& picker) {
        const QSize units = picker.BaseUnits();
        QCOMPARE(picker.size(), MapDialogRect(QRect(0, 0, 620, 212), units).size());
        QCOMPARE(picker.windowTitle(), QString("Ingredients"));
        QCOMPARE(picker.GetDlgItem(IDCANCEL)->geometry(), MapDialogRect(QRect(563, 191, 50, 14), units));
        QVERIFY(!qobject_cast<QPushButton*>(picker.GetDlgItem(IDCANCEL))->isDefault());
        QVERIFY(qobject_cast<QPushButton*>(picker.GetDlgItem(IDOK))->isDefault());
        QListView* list = List(picker);
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QVERIFY(QFontInfo(picker.GetDlgItem(IDC_COLUMN_HEADER)->font()).fixedPitch());
        const QRect area = MapDialogRect(QRect(7, 35, 606, 150), units);
        QCOMPARE(list->geometry().topLeft(), area.topLeft());
        QCOMPARE(list->width(), area.width());
        QVERIFY(list->height() <= area.height());
        const int entry = list->visualRect(list->model()->index(0, 0)).height();
        QCOMPARE((list->height() - 2 * list->frameWidth()) % entry, 0);
        QVERIFY(area.height() - list->height() < entry);
        const QStringList misfits = TextsThatDoNotFit(&picker);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(" | ")));
        // The widest entry's columns fit the list without a cut.
        const auto widest = static_cast<qsizetype>(CatalogHeader().size());
        QVERIFY(list->fontMetrics().horizontalAdvance(QString(widest, 'M')) <= list->viewport()->width());
        QVERIFY(!SaveRendering(&picker, "ingredient-picker-columns").isEmpty());
        QCOMPARE(picker.GetFocusId(), IDC_INGREDIENT_SEARCH);
        std::vector<int> visited;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(picker.GetFocusId());
        }
        QCOMPARE(visited, (std::vector<int>{IDC_INGREDIENT_LIST, IDC_CLASS_FILTER, IDC_ELEMENT_FILTER, IDOK, IDCANCEL,
                                            IDC_INGREDIENT_SEARCH}));
    });
}


// The analyst's own ingredients follow the database's lines as 1001 on; a
// withdrawn one is not offered but keeps its number.  Catches own entries
// numbered by their place in the list (1004 for own line 1) and a
// withdrawn line that can still be picked or shifts the later numbers.
void IngredientDlgTest::ownIngredientsFollowTheDatabase_data()
{
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("picked");

    QTest::newRow("1003 preselected, Enter takes it") << 1003 << 5 << "enter" << 1003;
    QTest::newRow("own line 1 double-clicked gives 1001") << 2 << 1 << "double 3" << 1001;
    QTest::newRow("a shipped line keeps its number") << 1001 << 3 << "double 2" << 3;
    QTest::newRow("the withdrawn 1002 is not offered") << 1002 << 4 << "enter" << 1002;
    QTest::newRow("1004 is no ingredient") << 1004 << LB_ERR << "enter" << 1004;
}

void IngredientDlgTest::ownIngredientsFollowTheDatabase()
{
    QFETCH(int, passed);
    QFETCH(int, selected);
    QFETCH(QString, way);
    QFETCH(int, picked);
    QVERIFY(m_work->WriteFile(kIngredientDatabase, "A ; C 1 ; 0 ; 2\nB ; H 2 ; 0 ; 0.1\nC ; O 2 ; 0 ; 1\n"));
    QVERIFY(m_work->WriteFile(kOwnIngredientsFile, "Mine one ; C 1 H 2 ; -20 ; 0.9 ; checked ; fuel ; 2 ; 0.01 ; me\n"
                                                   "Mine two ; C 1 ; 0 ; 2 ; withdrawn\n"
                                                   "Mine three ; N 2 ; 0 ; 1\n"));
    m_passed = passed;
    int current = -2;
    std::vector<std::string> shown;
    bool withdrawnHidden = false;
    const int result = RunPicker([&](CDialog& picker) {
        current = picker.ListBoxGetCurSel(IDC_INGREDIENT_LIST);
        shown = Entries(picker);
        withdrawnHidden = List(picker)->isRowHidden(4);
        const QStringList steps = way.split(' ');
        if (steps[0] == "enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            DoubleClickListEntry(picker, IDC_INGREDIENT_LIST, steps[1].toInt());
    });
    QCOMPARE(shown.size(), std::size_t{6});
    QCOMPARE(shown[3], std::string("Mine one ; C 1 H 2 ; -20 ; 0.9 ; checked ; fuel ; 2 ; 0.01 ; me\n"));
    QVERIFY(withdrawnHidden);
    QCOMPARE(current, selected == 4 ? LB_ERR : selected);  // a withdrawn one is not highlighted
    QCOMPARE(result, IDOK);
    QCOMPARE(m_picked, picked);
}

QTEST_MAIN(IngredientDlgTest)
#include "IngredientDlgTest.moc"
