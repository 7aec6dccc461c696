#include "ParametricDlg.h"

#include "DataExchange.h"
#include "ControlIds.h"
#include "GlobalRunTable.h"
#include "PrintfNumbers.h"
#include "Resources.h"

namespace {

// The order in which the cells are exchanged, and so the order in which
// their refusals come: the pressures run by run, then the masses in the
// form's own long-standing order.
constexpr int kMassExchangeOrder[] = {
    MassCell(3, 1), MassCell(3, 2), MassCell(3, 3), MassCell(4, 1), MassCell(4, 2), MassCell(4, 3),
    MassCell(1, 4), MassCell(1, 5), MassCell(2, 1), MassCell(2, 2), MassCell(2, 3), MassCell(2, 4),
    MassCell(2, 5), MassCell(3, 4), MassCell(3, 5), MassCell(4, 4), MassCell(4, 5), MassCell(5, 1),
    MassCell(5, 2), MassCell(5, 3), MassCell(5, 4), MassCell(5, 5), MassCell(6, 1), MassCell(6, 2),
    MassCell(6, 3), MassCell(6, 4), MassCell(6, 5), MassCell(7, 1), MassCell(7, 2), MassCell(7, 3),
    MassCell(7, 4), MassCell(1, 1), MassCell(7, 5), MassCell(8, 1), MassCell(8, 2), MassCell(8, 3),
    MassCell(8, 4), MassCell(8, 5), MassCell(1, 2), MassCell(9, 1), MassCell(9, 2), MassCell(9, 3),
    MassCell(9, 4), MassCell(9, 5), MassCell(10, 2), MassCell(10, 3), MassCell(1, 3),
    MassCell(10, 4), MassCell(10, 5), MassCell(10, 1),
};

}  // namespace

CParametricDlg::CParametricDlg(QWidget* parent) : CDialog(kParametricDialogTemplate, parent)
{
    MapKillFocus(IDC_RUN_COUNT, [this] { OnKillfocusRunCount(); });
}

double& CParametricDlg::CellField(int cell)
{
    for (int run = 0; run < kMaxRuns; ++run) {
        const ParametricGridRow& row = kParametricGrid[run];
        if (row.chamber == cell)
            return m_chamberPressure[run];
        if (row.exhaust == cell)
            return m_exhaustPressure[run];
        for (int j = 0; j < kParametricComponents; ++j) {
            if (row.mass[j] == cell)
                return m_mass[j][run];
        }
    }
    // Only the grid's own cells are exchanged.
    return m_chamberPressure[0];
}

void CParametricDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_RUN_COUNT, m_runCount);
    DDV_MinMaxInt(dx, m_runCount, 1, kMaxRuns);
    for (int run = 1; run <= kMaxRuns; ++run) {
        DDX_Text(dx, ChamberCell(run), m_chamberPressure[run - 1]);
        DDX_Text(dx, ExhaustCell(run), m_exhaustPressure[run - 1]);
    }
    for (int cell : kMassExchangeOrder)
        DDX_Text(dx, cell, CellField(cell));
}

bool CParametricDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int n = g_runCount;
    m_savedRunCount = n;
    SetDlgItemText(IDC_RUN_COUNT, FormatD(n));
    for (int j = 1; j <= kParametricComponents; ++j)
        SetDlgItemText(MassHeader(j), FormatD(g_ingredientId[j - 1]));
    // Rows beyond the run count start as copies of the base case.
    for (int row = 1; row <= kMaxRuns; ++row)
        ShowRun(row, 1);
    for (int row = 2; row <= n && row <= kMaxRuns; ++row)
        ShowRun(row, row);
    EnableRunRows(n);
    return true;
}

void CParametricDlg::ShowRun(int row, int run)
{
    SetDlgItemText(ChamberCell(row), FormatG(g_chamberPressure[run - 1]));
    SetDlgItemText(ExhaustCell(row), FormatG(g_exhaustPressure[run - 1]));
    for (int j = 1; j <= kParametricComponents; ++j)
        SetDlgItemText(MassCell(row, j), FormatG(g_mass[j - 1][run - 1]));
}

void CParametricDlg::EnableRunRows(int n)
{
    // Each row is set once to its state: a cell that has the focus and stays
    // enabled keeps it (Tab from field 1000 into row 2 stays there).
    for (int row = 2; row <= kMaxRuns; ++row)
        EnableRow(row, row <= n);
}

void CParametricDlg::EnableRow(int row, bool enable)
{
    EnableDlgItem(ChamberCell(row), enable);
    EnableDlgItem(ExhaustCell(row), enable);
    for (int j = 1; j <= kParametricComponents; ++j)
        EnableDlgItem(MassCell(row, j), enable);
}

bool CParametricDlg::TakeFields()
{
    const bool taken = UpdateData(true);
    if (taken || RefusedControl() != IDC_RUN_COUNT) {
        g_runCount = m_runCount;
        EnableRunRows(g_runCount);
    }
    return taken;
}

void CParametricDlg::OnKillfocusRunCount()
{
    TakeFields();
}

void CParametricDlg::OnOK()
{
    // Enter in field 1000 comes here while the field still has the focus, so
    // the count is taken here too.  A refused field leaves the table as it
    // was: its message has been shown once, and the form stays open.
    if (!TakeFields())
        return;
    CopyGridToRunTable();
    EndDialog(IDOK);
}

void CParametricDlg::CopyGridToRunTable() const
{
    for (int run = 0; run < kMaxRuns; ++run) {
        g_chamberPressure[run] = m_chamberPressure[run];
        g_exhaustPressure[run] = m_exhaustPressure[run];
        for (int j = 0; j < kParametricComponents; ++j)
            g_mass[j][run] = m_mass[j][run];
    }
}

void CParametricDlg::OnCancel()
{
    g_runCount = m_savedRunCount;
    CDialog::OnCancel();
}
