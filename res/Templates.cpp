#include "Resources.h"

#include "ControlIds.h"

#include "MessageBox.h"

// Positions are x, y, width and height in dialog units.  The order of the
// controls is the tab order of those with WS_TABSTOP.

namespace {

constexpr unsigned kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr unsigned kReadOnlyCell = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
constexpr unsigned kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The About box.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::StaticIcon, "", 11, 17, 20, 20, WS_GROUP, &kIcon128},
    {IDC_STATIC, ControlKind::StaticText, "wTharsel Version 1.1", 43, 7, 70, 8, SS_NOPREFIX | WS_GROUP},
    {IDC_STATIC, ControlKind::StaticText, "Solid propellant cases", 37, 35, 85, 8, WS_GROUP},
    {IDOK, ControlKind::DefPushButton, "OK", 114, 7, 32, 14, WS_TABSTOP | WS_GROUP},
    {IDC_STATIC, ControlKind::StaticText, "Front end to tharsel", 40, 26, 74, 8, WS_GROUP},
    {IDC_STATIC, ControlKind::StaticText, "Build 1.0.0.1", 7, 50, 57, 8, WS_GROUP},
    {IDC_STATIC, ControlKind::StaticText, "wtharsel team", 75, 50, 71, 8, WS_GROUP},
};

// The main case form.
constexpr ControlTemplate kCaseControls[] = {
    {IDC_CASE_FILE, ControlKind::Edit, "", 113, 17, 40, 12, kEdit},
    {IDC_CASE_TITLE, ControlKind::Edit, "", 113, 35, 40, 12, kEdit},
    {IDC_COMPONENT_COUNT, ControlKind::Edit, "", 113, 53, 40, 12, kEdit},
    {IngredientIdField(1), ControlKind::Edit, "", 222, 93, 24, 12, kEdit},
    {IngredientWeightField(1), ControlKind::Edit, "", 282, 93, 24, 12, kEdit},
    {IngredientIdField(2), ControlKind::Edit, "", 222, 106, 24, 12, kEdit},
    {IngredientWeightField(2), ControlKind::Edit, "", 282, 106, 24, 12, kEdit},
    {IngredientIdField(3), ControlKind::Edit, "", 222, 119, 24, 12, kEdit},
    {IngredientWeightField(3), ControlKind::Edit, "", 282, 119, 24, 12, kEdit},
    {IngredientIdField(4), ControlKind::Edit, "", 222, 132, 24, 12, kEdit},
    {IngredientWeightField(4), ControlKind::Edit, "", 282, 132, 24, 12, kEdit},
    {IngredientIdField(5), ControlKind::Edit, "", 222, 145, 24, 12, kEdit},
    {IngredientWeightField(5), ControlKind::Edit, "", 282, 145, 24, 12, kEdit},
    {IngredientIdField(6), ControlKind::Edit, "", 222, 158, 24, 12, kEdit},
    {IngredientWeightField(6), ControlKind::Edit, "", 282, 158, 24, 12, kEdit},
    {IngredientIdField(7), ControlKind::Edit, "", 222, 171, 24, 12, kEdit},
    {IngredientWeightField(7), ControlKind::Edit, "", 282, 171, 24, 12, kEdit},
    {IngredientIdField(8), ControlKind::Edit, "", 222, 184, 24, 12, kEdit},
    {IngredientWeightField(8), ControlKind::Edit, "", 282, 184, 24, 12, kEdit},
    {IngredientIdField(9), ControlKind::Edit, "", 222, 197, 24, 12, kEdit},
    {IngredientWeightField(9), ControlKind::Edit, "", 282, 197, 24, 12, kEdit},
    {IngredientIdField(10), ControlKind::Edit, "", 222, 210, 24, 12, kEdit},
    {IngredientWeightField(10), ControlKind::Edit, "", 282, 210, 24, 12, kEdit},
    {IDC_DENSITY_EXPONENT, ControlKind::Edit, "", 113, 71, 40, 12, kEdit},
    {IDC_INITIAL_TEMPERATURE, ControlKind::Edit, "", 113, 89, 40, 12, kEdit},
    {IDC_CHAMBER_PRESSURE, ControlKind::Edit, "", 113, 107, 40, 12, kEdit},
    {IDC_EXHAUST_PRESSURE, ControlKind::Edit, "", 113, 125, 40, 12, kEdit},
    {IDOK, ControlKind::DefPushButton, "&Run", 177, 233, 60, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "&Exit", 101, 233, 60, 14, WS_TABSTOP},
    {IDC_CP_A, ControlKind::Edit, "", 181, 44, 40, 12, kEdit},
    {IDC_CP_B, ControlKind::Edit, "", 225, 44, 40, 12, kEdit},
    {IDC_CP_C, ControlKind::Edit, "", 272, 44, 40, 12, kEdit},
    {IDC_DELETE_EXIT_CALCS, ControlKind::CheckBox, "Delete Exit Calculations", 7, 145, 90, 10, WS_TABSTOP},
    {IDC_IONIC_SPECIES, ControlKind::CheckBox, "Include Ionic Species", 7, 159, 84, 10, WS_TABSTOP},
    {IDC_BOOST_AND_NOZZLE, ControlKind::CheckBox, "Include Boost Velocities and Nozzle Design Data", 7, 173, 170, 10,
     WS_TABSTOP},
    {IDC_PRESSURE_IN_ATM, ControlKind::CheckBox, "Input Pressure in Atmospheres", 7, 187, 111, 10, WS_TABSTOP},
    {IDC_LIST_ALL_SPECIES, ControlKind::CheckBox, "List All Combustion Species Considered", 7, 201, 139, 10,
     WS_TABSTOP},
    {IDC_STATIC, ControlKind::StaticText, "Case Filename", 7, 17, 47, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Case Title", 7, 35, 32, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Number of Components", 7, 53, 75, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Density Exponent", 7, 71, 56, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Initial Propellant Temperature", 7, 89, 92, 8, 0},
    {IDC_STATIC, ControlKind::GroupBox, "Quadratic Coefficients for Solid Cp", 175, 14, 146, 53, 0},
    {IDC_STATIC, ControlKind::StaticText, "Cpa", 189, 30, 14, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Cpb", 231, 30, 14, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Cpc", 284, 28, 14, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Ingredient ID", 211, 76, 42, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Ingredient Weight", 268, 76, 57, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Chamber Pressure", 7, 109, 58, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Exhaust Pressure", 7, 125, 56, 8, 0},
    {IDC_ABOUT_BUTTON, ControlKind::PushButton, "&About wTharsel", 25, 233, 60, 14, WS_TABSTOP},
    {IDC_PARAMETRIC_RUN, ControlKind::PushButton, "&Parametric Run", 253, 233, 60, 14, WS_TABSTOP},
    // The name of each row's ingredient, as the ID field's number gives it.
    {IDC_STATIC, ControlKind::StaticText, "Ingredient Name", 345, 76, 60, 8, 0},
    {IngredientNameLabel(1), ControlKind::StaticText, "", 345, 95, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(2), ControlKind::StaticText, "", 345, 108, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(3), ControlKind::StaticText, "", 345, 121, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(4), ControlKind::StaticText, "", 345, 134, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(5), ControlKind::StaticText, "", 345, 147, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(6), ControlKind::StaticText, "", 345, 160, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(7), ControlKind::StaticText, "", 345, 173, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(8), ControlKind::StaticText, "", 345, 186, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(9), ControlKind::StaticText, "", 345, 199, 118, 8, SS_NOPREFIX},
    {IngredientNameLabel(10), ControlKind::StaticText, "", 345, 212, 118, 8, SS_NOPREFIX},
    // Units.
    {IDC_STATIC, ControlKind::StaticText, "(relative)", 280, 84, 32, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "K", 157, 91, 10, 8, 0},
    {IDC_CHAMBER_UNIT, ControlKind::StaticText, "psia", 157, 109, 16, 8, 0},
    {IDC_EXHAUST_UNIT, ControlKind::StaticText, "psia", 157, 127, 16, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "cal/(g K)", 181, 57, 40, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "cal/(g K\u00b2)", 225, 57, 40, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "cal/(g K\u00b3)", 272, 57, 40, 8, 0},
};

// The ingredient picker.
// The search field comes first, so it has the focus at opening; the
// header and the list are in a fixed-pitch face so the columns line up.
constexpr ControlTemplate kIngredientControls[] = {
    {IDC_STATIC, ControlKind::StaticText, "&Search:", 7, 9, 28, 8, 0},
    {IDC_INGREDIENT_SEARCH, ControlKind::Edit, "", 38, 7, 150, 12, kEdit},
    {IDC_COLUMN_HEADER, ControlKind::StaticText, "", 9, 25, 444, 8, SS_NOPREFIX | CS_FIXEDPITCH},
    {IDC_INGREDIENT_LIST, ControlKind::ListBox, "", 7, 35, 446, 150,
     WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | CS_FIXEDPITCH},
    {IDC_PICKER_HINT, ControlKind::StaticText, "Enter or a double-click takes the highlighted entry.", 7, 194, 200, 8,
     0},
    {IDOK, ControlKind::DefPushButton, "OK", 345, 191, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 403, 191, 50, 14, WS_TABSTOP},
};

// The parametric run form: row k of the grid is run k; row 1, the base
// case, is read-only.
constexpr ControlTemplate kParametricControls[] = {
    {IDC_RUN_COUNT, ControlKind::Edit, "", 74, 22, 27, 12, kEdit},
    {ChamberCell(2), ControlKind::Edit, "", 13, 85, 29, 12, kEdit},
    {ChamberCell(3), ControlKind::Edit, "", 13, 98, 29, 12, kEdit},
    {ChamberCell(4), ControlKind::Edit, "", 13, 111, 29, 12, kEdit},
    {ChamberCell(5), ControlKind::Edit, "", 13, 124, 29, 12, kEdit},
    {ChamberCell(6), ControlKind::Edit, "", 13, 137, 29, 12, kEdit},
    {ChamberCell(7), ControlKind::Edit, "", 13, 149, 29, 12, kEdit},
    {ChamberCell(8), ControlKind::Edit, "", 13, 162, 29, 12, kEdit},
    {ChamberCell(9), ControlKind::Edit, "", 13, 175, 29, 12, kEdit},
    {ChamberCell(10), ControlKind::Edit, "", 13, 188, 29, 12, kEdit},
    {ExhaustCell(2), ControlKind::Edit, "", 73, 85, 29, 12, kEdit},
    {ExhaustCell(3), ControlKind::Edit, "", 73, 98, 29, 12, kEdit},
    {ExhaustCell(4), ControlKind::Edit, "", 73, 111, 29, 12, kEdit},
    {ExhaustCell(5), ControlKind::Edit, "", 73, 124, 29, 12, kEdit},
    {ExhaustCell(6), ControlKind::Edit, "", 73, 137, 29, 12, kEdit},
    {ExhaustCell(7), ControlKind::Edit, "", 73, 149, 29, 12, kEdit},
    {ExhaustCell(8), ControlKind::Edit, "", 73, 162, 29, 12, kEdit},
    {ExhaustCell(9), ControlKind::Edit, "", 73, 175, 29, 12, kEdit},
    {ExhaustCell(10), ControlKind::Edit, "", 73, 188, 29, 12, kEdit},
    {MassCell(2, 1), ControlKind::Edit, "", 121, 85, 24, 12, kEdit},
    {MassCell(2, 2), ControlKind::Edit, "", 148, 85, 24, 12, kEdit},
    {MassCell(2, 3), ControlKind::Edit, "", 175, 85, 24, 12, kEdit},
    {MassCell(2, 4), ControlKind::Edit, "", 202, 85, 24, 12, kEdit},
    {MassCell(2, 5), ControlKind::Edit, "", 229, 85, 24, 12, kEdit},
    {MassCell(3, 1), ControlKind::Edit, "", 121, 98, 24, 12, kEdit},
    {MassCell(3, 2), ControlKind::Edit, "", 148, 98, 24, 12, kEdit},
    {MassCell(3, 3), ControlKind::Edit, "", 175, 98, 24, 12, kEdit},
    {MassCell(3, 4), ControlKind::Edit, "", 202, 98, 24, 12, kEdit},
    {MassCell(3, 5), ControlKind::Edit, "", 229, 98, 24, 12, kEdit},
    {MassCell(4, 1), ControlKind::Edit, "", 121, 111, 24, 12, kEdit},
    {MassCell(4, 2), ControlKind::Edit, "", 148, 111, 24, 12, kEdit},
    {MassCell(4, 3), ControlKind::Edit, "", 175, 111, 24, 12, kEdit},
    {MassCell(4, 4), ControlKind::Edit, "", 202, 111, 24, 12, kEdit},
    {MassCell(4, 5), ControlKind::Edit, "", 229, 111, 24, 12, kEdit},
    {MassCell(5, 1), ControlKind::Edit, "", 121, 124, 24, 12, kEdit},
    {MassCell(5, 2), ControlKind::Edit, "", 148, 124, 24, 12, kEdit},
    {MassCell(5, 3), ControlKind::Edit, "", 175, 124, 24, 12, kEdit},
    {MassCell(5, 4), ControlKind::Edit, "", 202, 124, 24, 12, kEdit},
    {MassCell(5, 5), ControlKind::Edit, "", 229, 124, 24, 12, kEdit},
    {MassCell(6, 1), ControlKind::Edit, "", 121, 137, 24, 12, kEdit},
    {MassCell(6, 2), ControlKind::Edit, "", 148, 137, 24, 12, kEdit},
    {MassCell(6, 3), ControlKind::Edit, "", 175, 137, 24, 12, kEdit},
    {MassCell(6, 4), ControlKind::Edit, "", 202, 137, 24, 12, kEdit},
    {MassCell(6, 5), ControlKind::Edit, "", 229, 137, 24, 12, kEdit},
    {MassCell(7, 1), ControlKind::Edit, "", 121, 149, 24, 12, kEdit},
    {MassCell(7, 2), ControlKind::Edit, "", 148, 149, 24, 12, kEdit},
    {MassCell(7, 3), ControlKind::Edit, "", 175, 149, 24, 12, kEdit},
    {MassCell(7, 4), ControlKind::Edit, "", 202, 149, 24, 12, kEdit},
    {MassCell(7, 5), ControlKind::Edit, "", 229, 149, 24, 12, kEdit},
    {MassCell(8, 1), ControlKind::Edit, "", 121, 162, 24, 12, kEdit},
    {MassCell(8, 2), ControlKind::Edit, "", 148, 162, 24, 12, kEdit},
    {MassCell(8, 3), ControlKind::Edit, "", 175, 162, 24, 12, kEdit},
    {MassCell(8, 4), ControlKind::Edit, "", 202, 162, 24, 12, kEdit},
    {MassCell(8, 5), ControlKind::Edit, "", 229, 162, 24, 12, kEdit},
    {MassCell(9, 1), ControlKind::Edit, "", 121, 175, 24, 12, kEdit},
    {MassCell(9, 2), ControlKind::Edit, "", 148, 175, 24, 12, kEdit},
    {MassCell(9, 3), ControlKind::Edit, "", 175, 175, 24, 12, kEdit},
    {MassCell(9, 4), ControlKind::Edit, "", 202, 175, 24, 12, kEdit},
    {MassCell(9, 5), ControlKind::Edit, "", 229, 175, 24, 12, kEdit},
    {MassCell(10, 1), ControlKind::Edit, "", 121, 188, 24, 12, kEdit},
    {MassCell(10, 2), ControlKind::Edit, "", 148, 188, 24, 12, kEdit},
    {MassCell(10, 3), ControlKind::Edit, "", 175, 188, 24, 12, kEdit},
    {MassCell(10, 4), ControlKind::Edit, "", 202, 188, 24, 12, kEdit},
    {MassCell(10, 5), ControlKind::Edit, "", 229, 188, 24, 12, kEdit},
    {IDOK, ControlKind::DefPushButton, "&OK", 147, 214, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "&Cancel", 81, 214, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::StaticText, "Number of Runs", 14, 23, 57, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Chamber ", 13, 53, 30, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Exhaust", 75, 53, 25, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Mass of Each Component", 158, 13, 78, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Pressures", 41, 42, 32, 8, 0},
    {ChamberCell(1), ControlKind::Edit, "", 13, 65, 29, 12, kReadOnlyCell},
    {ExhaustCell(1), ControlKind::Edit, "", 73, 65, 29, 12, kReadOnlyCell},
    {MassCell(1, 1), ControlKind::Edit, "", 121, 65, 24, 12, kReadOnlyCell},
    {MassCell(1, 2), ControlKind::Edit, "", 148, 65, 24, 12, kReadOnlyCell},
    {MassCell(1, 3), ControlKind::Edit, "", 175, 65, 24, 12, kReadOnlyCell},
    {MassCell(1, 4), ControlKind::Edit, "", 202, 65, 24, 12, kReadOnlyCell},
    {MassCell(1, 5), ControlKind::Edit, "", 229, 65, 24, 12, kReadOnlyCell},
    {IDC_STATIC, ControlKind::StaticText, "(note: you may only change the mass", 143, 23, 111, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "of the first 5 ingredients)", 163, 33, 70, 8, 0},
    {MassHeader(1), ControlKind::StaticText, "Static", 125, 51, 18, 8, 0},
    {MassHeader(2), ControlKind::StaticText, "Static", 151, 51, 18, 8, 0},
    {MassHeader(3), ControlKind::StaticText, "Static", 179, 50, 18, 8, 0},
    {MassHeader(4), ControlKind::StaticText, "Static", 205, 50, 18, 8, 0},
    {MassHeader(5), ControlKind::StaticText, "Static", 233, 51, 18, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Base", 50, 62, 17, 8, 0},
    {IDC_STATIC, ControlKind::StaticText, "Case", 50, 70, 17, 8, 0},
};

}  // namespace

const DialogTemplate kAboutDialogTemplate = {
    IDD_ABOUTBOX, "About wtharsel", 0, 0, 153, 66, "MS Sans Serif", 8, kDialogStyle, 0, kAboutControls,
};

const DialogTemplate kCaseDialogTemplate = {
    IDD_CASE_DIALOG, "wTharsel", 0, 0, 470, 254, "MS Sans Serif", 8, kDialogStyle | WS_VISIBLE, WS_EX_APPWINDOW,
    kCaseControls,
};

const DialogTemplate kIngredientDialogTemplate = {
    IDD_INGREDIENT_DIALOG, "Ingredients", 0, 0, 460, 212, "MS Sans Serif", 8, kDialogStyle, 0,
    kIngredientControls,
};

const DialogTemplate kParametricDialogTemplate = {
    IDD_PARAMETRIC_DIALOG, "Parametric Parameters", 0, 0, 278, 235, "MS Sans Serif", 8, kDialogStyle, 0,
    kParametricControls,
};
