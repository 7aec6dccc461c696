#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names of a case's ingredients, for the columns of its components'
// weights: "AP (%)" rather than "mass_1".

// One row of the report's ingredient list: the component, its ingredient
// number in the database and its name (cut to the report's width).
struct ReportIngredient {
    int component = 0;
    int number = 0;
    QString name;
};

// The report's first ingredient list; empty when it has none.
QList<ReportIngredient> ReportIngredients(const QString& reportText);

// The name of each line of an ingredient database: its first ";"-separated
// field, trimmed (the fields after it are the database's own business).
QStringList DatabaseNames(const QByteArray& database);

// The ingredient database the case was computed with: the one setup.kal
// beside REPORTPATH names, else kalcoded.daf beside it, else the one
// installed with the programs; empty when none is there.
QString IngredientDatabasePath(const QString& reportPath);

// The short form people use: "Ammonium perchlorate (AP)" gives "AP",
// "Aluminium (Al)" gives "Al", "HMX (octogen)" gives "HMX", "HTPB binder
// (R-45M cured with IPDI)" gives "HTPB binder"; a name without a
// parenthesis stays whole.
QString ShortIngredientName(const QString& name);

// Each component's short name, in component order: the database's name of
// its ingredient where the database agrees with the report, else the
// report's own.  Two components of one short name get their full names.
// DATABASENAMES holds ingredient n's name at index n - 1.
QStringList ComponentNames(const QList<ReportIngredient>& ingredients, const QStringList& databaseNames);

// The names of the database's lines and of the own file's (ingredients
// 1001 on), each at its number's index, n - 1.
QStringList NamesByNumber(const QStringList& database, const QStringList& own);

// All of it for the report at REPORTPATH whose text is REPORTTEXT, the own
// ingredients read from ingredients.daf beside the database.
QStringList ComponentNamesOfReport(const QString& reportPath, const QString& reportText);
