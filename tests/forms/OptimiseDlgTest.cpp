// The composition optimiser window driven through its real widgets under the
// offscreen platform, opened from the main form over the form's rows: the
// optimum it finds put into the form by "Use this composition", Cancel with
// the form still usable meanwhile, and the refusals of its fields.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "FormTestSupport.h"
#include "NumberText.h"
#include "OptimiseDlg.h"
#include "TestSeam.h"
#include "WinApp.h"

namespace {

double Number(const std::string& text)
{
    double value = 0.0;
    return ParseRealText(text, value) ? value : -1.0;
}

}  // namespace

class OptimiseDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void useThisCompositionFillsTheForm_data();
    void useThisCompositionFillsTheForm();
    void cancelWhileTheFormStaysUsable();
    void refusals_data();
    void refusals();
    void formWithoutWeightsOpensWideBounds();
    void oneIngredientIsRefused();
    void changedRowsAreNotFilled();
    void ownIngredientsAreNamedAndOptimised();

private:
    CCaseDlg& Form() { return *m_form; }
    // Types the rows into the form: count, ingredient numbers, weights.
    void FillForm(const std::vector<int>& ids, const std::vector<QString>& weights);
    // Opens the optimiser from the form's Tools menu; null when none opened.
    COptimiseDlg* OpenOptimiser();
    void Click(CDialog& dialog, int id);
    void Type(CDialog& dialog, int id, const QString& text);

    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;
};

void OptimiseDlgTest::initTestCase()
{
    UseCLocaleForNumbers();
}

void OptimiseDlgTest::init()
{
    m_work = std::make_unique<ScratchWorkingDirectory>();
    QVERIFY(m_work->IsReady());
    // The data files lie in the working directory, as the form expects.
    for (const char* name : {"kalcoded.daf", "jannaf.daf"}) {
        QFile data(QStringLiteral(WTHARSEL_DATA_DIR "/") + name);
        QVERIFY(data.open(QIODevice::ReadOnly));
        QVERIFY(m_work->WriteFile(name, data.readAll()));
    }
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_form = std::make_unique<CCaseDlg>();
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void OptimiseDlgTest::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_work.reset();
}

void OptimiseDlgTest::Type(CDialog& dialog, int id, const QString& text)
{
    QVERIFY2(TypeInto(dialog, id, text), qPrintable(QStringLiteral("field %1 did not take the focus").arg(id)));
}

void OptimiseDlgTest::Click(CDialog& dialog, int id)
{
    QWidget* control = dialog.GetDlgItem(id);
    QVERIFY(control != nullptr);
    QVERIFY2(control->isEnabled(), qPrintable(QStringLiteral("control %1 is disabled").arg(id)));
    QTest::mouseClick(control, Qt::LeftButton);
}

void OptimiseDlgTest::FillForm(const std::vector<int>& ids, const std::vector<QString>& weights)
{
    Type(Form(), IDC_COMPONENT_COUNT, QString::number(ids.size()));
    for (std::size_t r = 0; r < ids.size(); ++r) {
        Type(Form(), IngredientIdField(static_cast<int>(r) + 1), QString::number(ids[r]));
        Type(Form(), IngredientWeightField(static_cast<int>(r) + 1), weights[r]);
    }
}

COptimiseDlg* OptimiseDlgTest::OpenOptimiser()
{
    QAction* optimise = MenuEntry(Form().MenuBar(), "Tools", "Optimise...");
    if (optimise == nullptr)
        return nullptr;
    optimise->trigger();
    for (QDialog* child : Form().findChildren<QDialog*>()) {
        if (auto* optimiser = dynamic_cast<COptimiseDlg*>(child); optimiser && optimiser->IsOpen())
            return optimiser;
    }
    return nullptr;
}

// Catches weights put into the wrong rows or fields, weights that do not sum
// to 100 or leave the typed bounds, the objective, frozen box or cap typed
// but not used (the optimum then differs from the engine's for that
// problem), and a Use button that does nothing.
void OptimiseDlgTest::useThisCompositionFillsTheForm_data()
{
    QTest::addColumn<int>("objective");  // entry of the objective list
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QString>("cap");
    QTest::addColumn<QStringList>("bounds");  // "min max" per row: AP, HTPB, Al

    QTest::newRow("isp, optimum inside the bounds") << 0 << false << QString()
                                                     << QStringList{"60 80", "8 20", "5 25"};
    QTest::newRow("density-isp under a 3300 K cap") << 1 << false << QStringLiteral("3300")
                                                     << QStringList{"60 80", "8 20", "5 25"};
    QTest::newRow("frozen c*, least binder 14 %") << 2 << true << QString()
                                                   << QStringList{"60 80", "14 20", "5 25"};
}

void OptimiseDlgTest::useThisCompositionFillsTheForm()
{
    QFETCH(int, objective);
    QFETCH(bool, frozen);
    QFETCH(QString, cap);
    QFETCH(QStringList, bounds);

    const std::vector<int> ids = {41, 42, 1};
    FillForm(ids, {"68", "14", "18"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(optimiser->GetDlgItemText(OptimiseIdCell(row)), std::to_string(ids[row - 1]));
    QVERIFY(!optimiser->GetDlgItem(OptimiseMinField(4))->isVisible());
    QVERIFY(!optimiser->IsDlgItemEnabled(IDC_USE_COMPOSITION));

    // The bounds by keys: Tab goes from a row's minimum to its maximum.
    tharsel::OptimiseProblem problem;
    for (int row = 1; row <= 3; ++row) {
        const QStringList pair = bounds[row - 1].split(' ');
        Type(*optimiser, OptimiseMinField(row), pair[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(optimiser->GetFocusId(), OptimiseMaxField(row));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), pair[1]);
        problem.ingredients.push_back({ids[row - 1], pair[0].toDouble(), pair[1].toDouble()});
    }
    ClickListEntry(*optimiser, IDC_OBJECTIVE_LIST, objective);
    if (frozen)
        Click(*optimiser, IDC_FROZEN_BOX);
    if (!cap.isEmpty()) {
        Type(*optimiser, IDC_TC_CAP, cap);
        problem.maxChamberTemperature = cap.toDouble();
    }
    Click(*optimiser, IDOK);
    QVERIFY(optimiser->IsRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!optimiser->IsRunning(), 120000);
    QVERIFY2(m_boxes->Boxes().empty(), m_boxes->Boxes().empty() ? "" : m_boxes->Boxes().front().text.c_str());
    QVERIFY(optimiser->Outcome().has_value());
    const auto* progress = optimiser->findChild<QProgressBar*>(QString::number(IDC_PROGRESS_BAR));
    QVERIFY(progress != nullptr);
    QCOMPARE(progress->value(), progress->maximum());

    QTest::qWait(200);  // the plots lay themselves out on later events
    // The status and result lines fit their labels.
    const QStringList misfits = TextsThatDoNotFit(optimiser);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(" | ")));
    QVERIFY(!SaveRendering(optimiser, QStringLiteral("optimiser-%1").arg(QTest::currentDataTag()).replace(' ', '-'))
                 .isEmpty());

    Click(*optimiser, IDC_USE_COMPOSITION);
    // The form's weights: the optimum's, in the rows' order, within the
    // bounds, summing to 100 as shown.
    problem.objective = std::vector<tharsel::Objective>{tharsel::Objective::Isp, tharsel::Objective::DensityIsp,
                                                        tharsel::Objective::Cstar}[static_cast<std::size_t>(objective)];
    problem.frozen = frozen;
    problem.conditions.propellant.initialTemperature = 298.0;  // the form's, as it opens
    const std::vector<double> shown = optimiser->OptimumWeights();
    QCOMPARE(shown.size(), std::size_t{3});
    double sum = 0.0;
    for (int row = 1; row <= 3; ++row) {
        const double weight = Number(Form().GetDlgItemText(IngredientWeightField(row)));
        QCOMPARE(weight, shown[static_cast<std::size_t>(row) - 1]);
        QCOMPARE(Number(optimiser->GetDlgItemText(OptimiseOptimumCell(row))), weight);
        QVERIFY(weight >= problem.ingredients[static_cast<std::size_t>(row) - 1].min);
        QVERIFY(weight <= problem.ingredients[static_cast<std::size_t>(row) - 1].max);
        sum += weight;
    }
    QVERIFY(std::abs(sum - 100.0) < 1e-9);

    // The engine's own optimum of the problem typed (the search is
    // deterministic): the window passed on what was typed and chosen.  The
    // weights shown are rounded to 1e-4 % keeping their sum.
    const tharsel::Result<tharsel::Data> data = tharsel::Data::LoadWorkingDirectory();
    QVERIFY2(data.ok(), data.ok() ? "" : data.failure().message.c_str());
    const tharsel::OptimiseResult expected = tharsel::Optimise(*data, problem);
    QCOMPARE(expected.status, tharsel::OptimiseResult::Status::Found);
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(std::abs(expected.best.weights[i] - shown[i]) <= 1e-4 + 1e-9);
    // The form's ID fields are untouched.
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(Form().GetDlgItemText(IngredientIdField(row)), std::to_string(ids[row - 1]));
}

// Catches a search that blocks the form (typing into it would wait for the
// search), a Cancel that does not stop it, and a cancelled search that
// leaves "Use this composition" enabled.
void OptimiseDlgTest::cancelWhileTheFormStaysUsable()
{
    // Ten ingredients with wide bounds: a search of several seconds.
    FillForm({41, 42, 1, 25, 18, 46, 26, 14, 38, 47}, {"40", "10", "15", "10", "5", "5", "5", "2", "4", "4"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    Click(*optimiser, IDOK);
    QVERIFY(optimiser->IsRunning());
    QVERIFY(optimiser->IsDlgItemEnabled(IDC_CANCEL_OPTIMISE));
    QVERIFY(!optimiser->IsDlgItemEnabled(IDOK));

    Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    Type(Form(), IDC_CASE_TITLE, QStringLiteral("busy"));
    QCOMPARE(Form().GetDlgItemText(IDC_CASE_TITLE), std::string("busy"));
    QVERIFY(optimiser->IsRunning());

    Click(*optimiser, IDC_CANCEL_OPTIMISE);
    QTRY_VERIFY_WITH_TIMEOUT(!optimiser->IsRunning(), 30000);
    QVERIFY(optimiser->Outcome().has_value());
    QCOMPARE(optimiser->Outcome()->result.status, tharsel::OptimiseResult::Status::Cancelled);
    QCOMPARE(optimiser->GetDlgItemText(IDC_OPTIMISE_STATUS), std::string("Cancelled."));
    QVERIFY(!optimiser->IsDlgItemEnabled(IDC_USE_COMPOSITION));
    QVERIFY(optimiser->IsDlgItemEnabled(IDOK));
    QCOMPARE(Form().GetDlgItemText(IngredientWeightField(1)), std::string("40"));
}

// Catches a search started on bounds that cannot hold, or on a field that
// is not a number: a message names the fault and nothing runs.
void OptimiseDlgTest::refusals_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("minimum above maximum") << OptimiseMinField(1) << "85"
                                           << "Cannot optimise: the minimum of ingredient 41 (85 %) is above its "
                                              "maximum (80 %).";
    QTest::newRow("minimums over 100") << OptimiseMinField(3) << "26.5"
                                       << "Cannot optimise: the minimums sum to 100.5 %: the weights cannot sum "
                                          "to 100.";
    QTest::newRow("maximum not a number") << OptimiseMaxField(3) << "lots" << "Please enter a number.";
    QTest::newRow("cap not a number") << IDC_TC_CAP << "hot"
                                      << "The chamber temperature cap is a number of kelvin, or empty for none.";
}

void OptimiseDlgTest::refusals()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    // The bounds open 10 % either side of the form's shares (68.6, 13.7 and
    // 17.6 %), rounded: 59-79, 4-24, 8-28; then 60-80, 14-24, 5.5-28 typed.
    FillForm({41, 42, 1}, {"70", "14", "18"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    QCOMPARE(optimiser->GetDlgItemText(OptimiseMinField(1)), std::string("59"));
    Type(*optimiser, OptimiseMinField(1), QStringLiteral("60"));
    Type(*optimiser, OptimiseMaxField(1), QStringLiteral("80"));
    Type(*optimiser, OptimiseMinField(2), QStringLiteral("14"));
    Type(*optimiser, OptimiseMinField(3), QStringLiteral("5.5"));
    Type(*optimiser, field, text);
    Click(*optimiser, IDOK);
    QCOMPARE(static_cast<int>(m_boxes->Boxes().size()), 1);
    QCOMPARE(QString::fromStdString(m_boxes->Boxes().front().text), message);
    QVERIFY(!optimiser->IsRunning());
    QVERIFY(!optimiser->Outcome().has_value());
}

// Catches bounds made from weights the form does not have yet (all zero):
// they would sum to less than 100 and refuse the first Optimise.
void OptimiseDlgTest::formWithoutWeightsOpensWideBounds()
{
    FillForm({41, 42}, {"0", "0"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    for (int row = 1; row <= 2; ++row) {
        QCOMPARE(optimiser->GetDlgItemText(OptimiseMinField(row)), std::string("0"));
        QCOMPARE(optimiser->GetDlgItemText(OptimiseMaxField(row)), std::string("100"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter is Optimise
    QTRY_VERIFY_WITH_TIMEOUT(optimiser->Outcome().has_value() && !optimiser->IsRunning(), 60000);
    QVERIFY(m_boxes->Boxes().empty());
    QCOMPARE(optimiser->Outcome()->result.status, tharsel::OptimiseResult::Status::Found);
}

// Catches an optimiser opened over a single ingredient, which has nothing
// to vary.
void OptimiseDlgTest::oneIngredientIsRefused()
{
    FillForm({41}, {"100"});
    QVERIFY(OpenOptimiser() == nullptr);
    QCOMPARE(static_cast<int>(m_boxes->Boxes().size()), 1);
    QCOMPARE(m_boxes->Boxes().front().text,
             std::string("Optimising a composition needs 2 to 10 ingredients on the form."));
}

// Catches weights written into rows whose ingredients the user has changed
// since the search: they belong to other ingredients.
void OptimiseDlgTest::changedRowsAreNotFilled()
{
    FillForm({41, 42}, {"80", "20"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    Click(*optimiser, IDOK);
    QTRY_VERIFY_WITH_TIMEOUT(!optimiser->IsRunning(), 60000);
    QVERIFY(optimiser->IsDlgItemEnabled(IDC_USE_COMPOSITION));
    Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    Type(Form(), IngredientIdField(2), QStringLiteral("43"));
    Click(*optimiser, IDC_USE_COMPOSITION);
    QCOMPARE(static_cast<int>(m_boxes->Boxes().size()), 1);
    QCOMPARE(m_boxes->Boxes().front().text,
             std::string("The form's ingredients have changed since the optimisation; its weights are not used."));
    QCOMPARE(Form().GetDlgItemText(IngredientWeightField(1)), std::string("80"));
    QCOMPARE(Form().GetDlgItemText(IngredientWeightField(2)), std::string("20"));
}

// The analyst's own ingredients (ingredients.daf beside the database) are
// named in the optimiser's rows and optimised as any other: an own copy of
// the HTPB binder gives the optimum line 42 gives.  Catches own numbers
// refused as past the database, or named from the wrong line.
void OptimiseDlgTest::ownIngredientsAreNamedAndOptimised()
{
    QVERIFY(m_work->WriteFile("ingredients.daf", "Own HTPB copy (OH) ; C 7.075 H 10.65 O 0.223 N 0.063 ; -58.0 ; "
                                                 "0.93 ; estimate ; binder ; 30 ; 0.02 ; copy of 42\n"));
    FillForm({41, 1001, 1}, {"68", "14", "18"});
    COptimiseDlg* optimiser = OpenOptimiser();
    QVERIFY(optimiser != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(optimiser));
    QCOMPARE(optimiser->GetDlgItemText(OptimiseIdCell(2)), std::string("1001"));
    QCOMPARE(optimiser->GetDlgItemText(OptimiseNameCell(2)), std::string("Own HTPB copy (OH)"));
    Click(*optimiser, IDOK);
    QTRY_VERIFY_WITH_TIMEOUT(!optimiser->IsRunning(), 120000);
    QVERIFY2(m_boxes->Boxes().empty(), m_boxes->Boxes().empty() ? "" : m_boxes->Boxes().front().text.c_str());
    QVERIFY(optimiser->Outcome().has_value());
    QCOMPARE(optimiser->Outcome()->result.status, tharsel::OptimiseResult::Status::Found);
    const tharsel::Result<tharsel::Data> data = tharsel::Data::LoadWorkingDirectory();
    QVERIFY2(data.ok(), data.ok() ? "" : data.failure().message.c_str());
    tharsel::OptimiseProblem shipped = optimiser->Outcome()->problem;
    shipped.ingredients[1].ingredient = 42;
    const tharsel::OptimiseResult expected = tharsel::Optimise(*data, shipped);
    QCOMPARE(expected.status, tharsel::OptimiseResult::Status::Found);
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(optimiser->Outcome()->result.best.weights[i], expected.best.weights[i]);
}

QTEST_MAIN(OptimiseDlgTest)
#include "OptimiseDlgTest.moc"
