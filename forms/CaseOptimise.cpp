// Tools > Optimise... of the main case form.

#include "CaseDlg.h"

void CCaseDlg::OnOptimise()
{
    MessageBox("The optimiser is not built into this version.", "Optimise", MB_ICONINFORMATION | MB_OK);
}
