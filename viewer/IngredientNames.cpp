#include "IngredientNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <string>

#include <tharsel/Data.h>

namespace {

// The report's list: " Comp   No.  Name ...", then per component a line
// " %4d %5d  %-36.36s weight ..." and a line of its formula.
constexpr int kNameColumn = 13;
constexpr int kNameWidth = 36;

bool HasSmallLetter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLower())
            return true;
    }
    return false;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ingredient database a setup file's text names, a relative path taken
// from the setup file's folder as the engine takes it.
QString DatabaseOfSetup(const QByteArray& text, const QString& folder)
{
    const std::optional<tharsel::DataPaths> setup =
        tharsel::ReadSetup(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!setup)
        return QString();
    const QString path = QString::fromStdString(setup->ingredients).trimmed();
    return QFileInfo(path).isAbsolute() ? path : QDir(folder).filePath(path);
}

}  // namespace

QList<ReportIngredient> ReportIngredients(const QString& reportText)
{
    static const QRegularExpression row(QStringLiteral("^ +(\\d+) +(\\d+)  (.*)$"));
    QList<ReportIngredient> ingredients;
    const qsizetype start = reportText.indexOf(QLatin1String("\nINGREDIENTS\n"));
    if (start < 0)
        return ingredients;
    const QStringList lines = reportText.mid(start + 1, 200 * 100).split(QLatin1Char('\n'));
    // The heading, the column titles, then two lines a component up to the total.
    for (qsizetype i = 2; i < lines.size(); i += 2) {
        const QString& line = lines[i];
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch() || line.size() < kNameColumn)
            break;
        ReportIngredient ingredient;
        ingredient.component = match.captured(1).toInt();
        ingredient.number = match.captured(2).toInt();
        ingredient.name = line.mid(kNameColumn, kNameWidth).trimmed();
        ingredients << ingredient;
    }
    return ingredients;
}

QStringList DatabaseNames(const QByteArray& database)
{
    QStringList names;
    for (QByteArray line : database.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype semicolon = line.indexOf(';');
        names << QString::fromUtf8(semicolon < 0 ? line : line.left(semicolon)).trimmed();
    }
    // The last line's end is not a line of its own.
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

QString IngredientDatabasePath(const QString& reportPath)
{
    const QString folder = QFileInfo(reportPath).absolutePath();
    const QString setup = QDir(folder).filePath(QStringLiteral("setup.kal"));
    if (QFileInfo::exists(setup)) {
        const QString named = DatabaseOfSetup(ReadAll(setup), folder);
        if (QFileInfo(named).isFile())
            return named;
    }
    const QString beside = QDir(folder).filePath(QStringLiteral("kalcoded.daf"));
    if (QFileInfo(beside).isFile())
        return beside;
    if (const std::optional<tharsel::DataPaths> installed = tharsel::InstalledDataPaths()) {
        const QString named = QString::fromStdString(installed->ingredients);
        if (QFileInfo(named).isFile())
            return named;
    }
    return QString();
}

QString ShortIngredientName(const QString& name)
{
    const QString whole = name.trimmed();
    const qsizetype open = whole.lastIndexOf(QLatin1Char('('));
    if (!whole.endsWith(QLatin1Char(')')) || open <= 0)
        return whole;
    const QString inner = whole.mid(open + 1, whole.size() - open - 2).trimmed();
    QString outer = whole.left(open).trimmed();
    while (outer.endsWith(QLatin1Char(',')))
        outer.chop(1);
    // "HMX (octogen)", "CL-20 (HNIW)": the name is already the short form.
    if (!outer.contains(QLatin1Char(' ')) && !HasSmallLetter(outer) && !outer.isEmpty())
        return outer;
    // "(AP)", "(Al)", "(Fe2O3)": an abbreviation or a formula.
    if (!inner.isEmpty() && !inner.contains(QLatin1Char(' ')) && inner[0].isUpper())
        return inner;
    return outer.isEmpty() ? whole : outer;
}

QStringList ComponentNames(const QList<ReportIngredient>& ingredients, const QStringList& databaseNames)
{
    QStringList full;
    for (const ReportIngredient& ingredient : ingredients) {
        const QString database = databaseNames.value(ingredient.number - 1);
        // The report cuts names to its width: the database's is the whole of
        // it, unless the database has changed since the run.
        const bool agrees = !database.isEmpty() && database.startsWith(ingredient.name);
        full << (agrees ? database : ingredient.name);
    }
    QStringList names;
    for (const QString& name : full)
        names << ShortIngredientName(name);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.count(names[i]) > 1) {
            for (qsizetype j = 0; j < names.size(); ++j) {
                if (j != i && names[j] == names[i])
                    names[j] = full[j];
            }
            names[i] = full[i];
        }
    }
    // The same ingredient twice: told apart by component.
    QStringList told = names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.count(names[i]) > 1)
            told[i] += QStringLiteral(", component %1").arg(i + 1);
    }
    return told;
}

QStringList NamesByNumber(const QStringList& database, const QStringList& own)
{
    // Own line k is ingredient 1000 + k.
    constexpr qsizetype kOwnNumberBase = tharsel::kOwnIngredientBase;
    QStringList names = database;
    if (own.isEmpty())
        return names;
    while (names.size() < kOwnNumberBase)
        names << QString();
    names.resize(kOwnNumberBase);
    return names + own;
}

QStringList ComponentNamesOfReport(const QString& reportPath, const QString& reportText)
{
    const QList<ReportIngredient> ingredients = ReportIngredients(reportText);
    if (ingredients.isEmpty())
        return {};
    const QString database = IngredientDatabasePath(reportPath);
    if (database.isEmpty())
        return ComponentNames(ingredients, {});
    const QString own = QFileInfo(database).dir().filePath(QStringLiteral("ingredients.daf"));
    const QStringList ownNames = QFileInfo(own).isFile() ? DatabaseNames(ReadAll(own)) : QStringList();
    return ComponentNames(ingredients, NamesByNumber(DatabaseNames(ReadAll(database)), ownNames));
}
