#include "EquilibriumEquations.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of its row's largest entry added to the diagonal of an element
// row that has next to none, where the equations are singular without it.
constexpr double kRegularisation = 1e-10;

}  // namespace

void AssembleComposition(const ChemicalSystem& s, const GasTerms& terms, const std::vector<std::size_t>& gases,
                         const double* gasMoles, const double* gasElements, const std::vector<std::size_t>& cond,
                         LinearSystem& ls)
{
    const std::size_t m = s.ElementCount(), nc = cond.size(), iN = m + nc, size = ls.Size();
    // The innermost loop runs about a thousand times an iteration: one flat
    // run over each gas's pairs of elements, on plain pointers.
    double* const a = &ls.A(0, 0);
    const std::size_t* const row = terms.pairRow.data();
    const std::size_t* const column = terms.pairColumn.data();
    const double* const first = terms.pairFirst.data();
    const double* const second = terms.pairSecond.data();
    for (std::size_t j : gases) {
        const double nj = gasMoles[j];
        if (nj == 0.0)
            continue;
        for (std::size_t t = terms.pairStart[j]; t < terms.pairStart[j + 1]; ++t)
            a[row[t] * size + column[t]] += first[t] * nj * second[t];
    }
    // The pairs fill the upper triangle of the element block only.
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t l = 0; l < k; ++l)
            a[k * size + l] = a[l * size + k];
        a[k * size + iN] = gasElements[k];
        a[iN * size + k] = gasElements[k];
    }
    for (std::size_t q = 0; q < nc; ++q) {
        for (std::size_t i = 0; i < m; ++i) {
            ls.A(i, m + q) = s.Atoms(cond[q], i);
            ls.A(m + q, i) = s.Atoms(cond[q], i);
        }
    }
}

bool RegulariseElements(LinearSystem& ls, std::size_t elements, const std::vector<double>* potentials,
                        const std::vector<char>* alsoRows)
{
    bool any = false;
    for (std::size_t i = 0; i < elements; ++i) {
        double largest = 0.0;
        for (std::size_t c = 0; c < ls.Size(); ++c)
            largest = std::max(largest, std::fabs(ls.A(i, c)));
        if ((alsoRows != nullptr && (*alsoRows)[i]) || std::fabs(ls.A(i, i)) < kRegularisation * largest) {
            ls.A(i, i) += kRegularisation * largest;
            if (potentials != nullptr)
                ls.B(i) += kRegularisation * largest * (*potentials)[i];
            any = true;
        }
    }
    return any;
}

std::vector<char> AlikeElements(const ChemicalSystem& s, const std::vector<std::size_t>& species)
{
    const std::size_t m = s.ElementCount();
    std::vector<char> alike(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = i + 1; k < m; ++k) {
            double ratio = 0.0;
            bool same = true, any = false;
            for (std::size_t j : species) {
                const double a = s.Atoms(j, i), b = s.Atoms(j, k);
                if (a == 0.0 && b == 0.0)
                    continue;
                if (a == 0.0 || b == 0.0 || (any && std::fabs(b / a - ratio) > 1e-12 * std::fabs(ratio))) {
                    same = false;
                    break;
                }
                ratio = b / a;
                any = true;
            }
            if (same && any)
                alike[i] = alike[k] = 1;
        }
    }
    return alike;
}
