// The main form's side of the composition optimiser: the form's rows and
// conditions into the optimiser window, the optimum's weights back.
#include <QDialog>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "NumberText.h"
#include "OptimiseDlg.h"

void CCaseDlg::OnOptimise()
{
    for (QDialog* child : findChildren<QDialog*>()) {
        auto* open = dynamic_cast<COptimiseDlg*>(child);
        if (open != nullptr && open->IsOpen()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // A refused field has shown its message and has the focus to be put right.
    if (!UpdateData(true))
        return;
    const int rows = m_record.m_componentCount;
    if (rows < 2) {
        ShowError("Optimising a composition needs 2 to 10 ingredients on the form.");
        return;
    }
    OptimiseFormCase formCase;
    for (int r = 0; r < rows; ++r) {
        formCase.ingredients.push_back(m_record.m_ingredientId[r]);
        formCase.weights.push_back(m_record.m_ingredientWeight[r]);
    }
    formCase.chamberPressure = m_record.m_chamberPressure;
    formCase.exhaustPressure = m_record.m_exhaustPressure;
    formCase.pressureInAtm = m_record.m_pressureInAtm == 1;
    formCase.ions = m_record.m_ionicSpecies == 1;
    formCase.initialTemperature = m_record.m_initialTemperature;
    formCase.cp[0] = m_record.m_cpA;
    formCase.cp[1] = m_record.m_cpB;
    formCase.cp[2] = m_record.m_cpC;

    // The weights go back only into the rows they were found for.
    const std::vector<int> ingredients = formCase.ingredients;
    auto use = [this, ingredients](const std::vector<double>& weights) {
        for (std::size_t r = 0; r < ingredients.size(); ++r) {
            int shown = 0;
            const int field = IngredientIdField(static_cast<int>(r) + 1);
            if (!ParseIntegerText(GetDlgItemText(field), shown) || shown != ingredients[r]) {
                ShowError("The form's ingredients have changed since the optimisation; its weights are not used.");
                return;
            }
        }
        for (std::size_t r = 0; r < ingredients.size() && r < weights.size(); ++r)
            SetDlgItemText(IngredientWeightField(static_cast<int>(r) + 1), FormatRealText(weights[r], 6));
    };
    auto* optimiser = new COptimiseDlg(std::move(formCase), use, this);
    QObject::connect(optimiser, &QDialog::finished, optimiser, &QObject::deleteLater);
    optimiser->Create();
}
