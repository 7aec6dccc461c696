// F1 on the main case form: help on the focused field, or the ingredient
// picker on an ingredient-ID field.

#include <climits>
#include <cstdlib>
#include <string>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "IngredientDlg.h"
#include "PrintfNumbers.h"

namespace {


struct FieldHelp {
    int id;
    const char* text;
};

// The texts keep two blanks after a full stop where they have them.
constexpr FieldHelp kFieldHelp[] = {
    {IDC_CASE_FILE, "The name of the file to which the input and output will be saved.  Limited to 8 characters. "
           "Input file extension is .inp, output file extension is .out"},
    {IDC_CASE_TITLE, "The title that will be printed on each page of output.  Limited to 17 characters."},
    {IDC_COMPONENT_COUNT, "The number of ingredients in the propellant mixture.  Limited to 10."},
    {IDC_DENSITY_EXPONENT, "The density exponent used when calculating the density ISP, D-ISP.  "},
    {IDC_INITIAL_TEMPERATURE, "Temperature of ingredients, in K.  Used for temperature conditioning effects."},
    {IDC_CP_A,
     "Quadratic coefficients for solid specific heat.  Used with temperature difference to adjust the "
     "system enthalpy for heating or cooling."},
    {IDC_CHAMBER_PRESSURE,
     "The pressure in the chamber, psia.  If making a parametric run, this is the base case chamber "
     "pressure."},
    {IDC_EXHAUST_PRESSURE,
     "The pressure at the exhaust plane, psia.  If making a parametric run, this is the base case "
     "exhaust pressure."},
};

// Every other control: the sentence about F1, and below it the note on
// weights.
std::string GeneralHelp()
{
    return std::string("Press F1 in any field to get either help ")
           + "specific to that field or this generic help message."
           + "\nNote: Small weights may cause problems with Tharsel.  Zero weights are not allowed.";
}

std::string HelpText(int focusId)
{
    // The three solid-Cp coefficients share one text.
    const int id = (focusId == IDC_CP_B || focusId == IDC_CP_C) ? IDC_CP_A : focusId;
    for (const FieldHelp& help : kFieldHelp) {
        if (help.id == id)
            return help.text;
    }
    return GeneralHelp();
}

bool IsIngredientIdField(int id)
{
    return id >= IngredientIdField(1) && id <= IngredientIdField(kMaxComponents);
}

// The text's leading integer: white space, an optional sign, then the
// digits up to the first other character; 0 without digits.  A number too
// large for an int is held at the int's limit.
int LeadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

bool CCaseDlg::OnHelpInfo()
{
    const int focusId = GetFocusId();
    if (!IsIngredientIdField(focusId)) {
        MessageBox(HelpText(focusId), "Help", MB_ICONINFORMATION | MB_OK);
        return true;
    }
    CIngredientDlg picker(LeadingInteger(GetDlgItemText(focusId)));
    if (picker.DoModal() != IDCANCEL)
        SetDlgItemText(focusId, FormatD(picker.Picked()));
    return true;
}
