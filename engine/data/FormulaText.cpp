#include "FormulaText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Elements.h"
#include "TextFields.h"

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// TEXT in double quotes, built by appending: a literal added to a temporary
// string meets GCC 12's -Wrestrict false positive at -O3.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// Adds COUNT of SYMBOL (capitals) to the formula, merging a repeated element.
void Add(Formula& formula, const std::string& symbol, double count)
{
    const auto at = std::find_if(formula.begin(), formula.end(),
                                 [&](const FormulaTerm& term) { return term.element == symbol; });
    if (at != formula.end())
        at->count += count;
    else
        formula.push_back({symbol, count});
}

// An element symbol the engine knows, the electron not among them.
bool IsElement(std::string_view symbol)
{
    return AtomicWeight(symbol).has_value() && NormalizeSymbol(symbol) != "E";
}

// The database's form: symbol, count, symbol, count ... separated by blanks.
// Nothing when the text is not of that form (it may then be compact).
std::optional<FormulaReading> ReadElementList(std::string_view text)
{
    const std::vector<std::string_view> words = SplitWords(text);
    if (words.size() < 2 || words.size() % 2 != 0)
        return std::nullopt;
    Formula formula;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::string_view symbol = words[i];
        const bool letters = (symbol.size() == 1 || symbol.size() == 2) &&
                             std::all_of(symbol.begin(), symbol.end(), [](char c) { return IsUpper(c) || IsLower(c); });
        const std::optional<double> count = ParseWholeReal(words[i + 1]);
        if (!letters || !count)
            return std::nullopt;
        FormulaReading reading;
        if (!IsElement(symbol)) {
            reading.problem = Quoted(symbol) + " is not an element";
            reading.unknownSymbol = std::string(symbol);
            return reading;
        }
        if (*count < 0.0) {
            reading.problem = std::string("the count of ").append(symbol).append(" is negative");
            return reading;
        }
        Add(formula, NormalizeSymbol(symbol), *count);
    }
    FormulaReading reading;
    reading.formula = std::move(formula);
    return reading;
}

// The compact form, read by recursive descent over groups.
class CompactReader {
public:
    explicit CompactReader(std::string_view text) : m_text(text) {}

    FormulaReading Read()
    {
        FormulaReading reading;
        Formula formula;
        if (!Group(formula, 0) || (Skip(), m_at != m_text.size())) {
            if (m_problem.empty())
                m_problem = Quoted(m_text.substr(m_at, 1)) + " at place " + std::to_string(m_at + 1) +
                            " is not part of a formula";
            reading.problem = m_problem;
            reading.unknownSymbol = m_unknown;
            return reading;
        }
        reading.formula = std::move(formula);
        return reading;
    }

private:
    void Skip()
    {
        while (m_at < m_text.size() && IsBlank(m_text[m_at]))
            ++m_at;
    }

    // A count after a symbol or a group: digits with an optional decimal
    // point, or 1 when none is written.
    std::optional<double> Count()
    {
        Skip();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && (IsDigit(m_text[m_at]) || m_text[m_at] == '.'))
            ++m_at;
        if (m_at == start)
            return 1.0;
        const std::optional<double> count = ParseWholeReal(m_text.substr(start, m_at - start));
        if (!count)
            m_problem = Quoted(m_text.substr(start, m_at - start)) + " is not a count";
        return count;
    }

    // Terms up to the end or a closing parenthesis, at nesting DEPTH.
    bool Group(Formula& formula, int depth)
    {
        for (Skip(); m_at < m_text.size(); Skip()) {
            const char c = m_text[m_at];
            if (c == ')') {
                if (depth == 0) {
                    m_problem = "a \")\" closes no \"(\"";
                    return false;
                }
                return true;
            }
            if (c == '(') {
                ++m_at;
                Formula inner;
                if (!Group(inner, depth + 1))
                    return false;
                if (m_at >= m_text.size()) {
                    m_problem = "a \"(\" is not closed";
                    return false;
                }
                ++m_at;
                const std::optional<double> times = Count();
                if (!times)
                    return false;
                if (inner.empty()) {
                    m_problem = "\"()\" holds no element";
                    return false;
                }
                for (const FormulaTerm& term : inner)
                    Add(formula, term.element, term.count * *times);
                continue;
            }
            if (!IsUpper(c)) {
                if (IsLower(c))
                    m_problem = Quoted(m_text.substr(m_at, 1)) + " at place " + std::to_string(m_at + 1) +
                                ": a symbol starts with a capital (Cl, not cl)";
                return false;
            }
            std::size_t end = m_at + 1;
            while (end < m_text.size() && IsLower(m_text[end]))
                ++end;
            const std::string symbol(m_text.substr(m_at, end - m_at));
            if (!IsElement(symbol)) {
                m_unknown = symbol;
                m_problem = Quoted(symbol) + " is not an element";
                // "CL" for Cl reads as C, then L: say how a symbol is written.
                const char before = m_at > 0 ? m_text[m_at - 1] : ' ';
                const std::string meant = {before, static_cast<char>(symbol[0] - 'A' + 'a')};
                if (symbol.size() == 1 && IsUpper(before) && IsElement(meant))
                    m_problem += " (symbols are written with a small second letter: " + meant + ")";
                return false;
            }
            m_at = end;
            const std::optional<double> count = Count();
            if (!count)
                return false;
            Add(formula, NormalizeSymbol(symbol), *count);
        }
        if (depth > 0) {
            m_problem = "a \"(\" is not closed";
            return false;
        }
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::string m_problem;
    std::string m_unknown;
};

}  // namespace

FormulaReading ReadAnalystFormula(std::string_view text)
{
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return FormulaReading{std::nullopt, 0.0, "the formula is empty", ""};
    std::optional<FormulaReading> listed = ReadElementList(trimmed);
    FormulaReading reading = listed ? std::move(*listed) : CompactReader(trimmed).Read();
    if (!reading.formula)
        return reading;
    double molarMass = 0.0;
    for (const FormulaTerm& term : *reading.formula)
        molarMass += *AtomicWeight(term.element) * term.count;
    if (!(molarMass > 0.0)) {
        reading.formula.reset();
        reading.problem = "the formula has no atoms";
        return reading;
    }
    reading.molarMass = molarMass;
    return reading;
}

std::string FormulaLineText(const Formula& formula)
{
    std::string text;
    char count[32];
    for (const FormulaTerm& term : formula) {
        std::snprintf(count, sizeof count, "%.10g", term.count);
        text += (text.empty() ? "" : " ") + term.element + " " + count;
    }
    return text;
}
