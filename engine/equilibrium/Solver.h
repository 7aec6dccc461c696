#pragma once

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "Equilibrium.h"
#include "LinearSystem.h"

// The minimisation of the Gibbs energy at one set of conditions, one object
// per solution.  Its work is cut along its concerns, a file each:
//   Equilibrium.cpp    the rounds (Newton iterations, then changes of the
//                      condensed set) and the result;
//   SolverSetUp.cpp    the first estimate, from a start or from cold;
//   SolverNewton.cpp   one Newton step: the terms, the equations, the step;
//   SolverTraces.h     the trace gases held out of the iteration;
//   SolverPhases.cpp   the condensed phases: which enter, leave or swap.
// The members declared inline are built into their callers, as the compiler
// did when the class was one file's alone: those of the Newton step into
// Newton() (SolverNewton.cpp defines them), the trace gases' into Newton()
// and the set-up (SolverTraces.h defines them).  As calls of their own, a
// series' further run took 2 % longer with the same instructions (more
// loads).  Calling one where its definition is not seen fails to compile.
class Solver {
public:
    // `leftOut`: a condensed species left out from the start, as one thrown
    // out for good is (see WithoutTakenOutside in Equilibrium.cpp).
    Solver(const ChemicalSystem& system, const Conditions& conditions, const Composition* start,
           const EngineOptions& options, std::size_t leftOut = kNone);

    EquilibriumResult Run();

private:
    enum class Step { Converged, Removed, Singular, Stuck, Diverged, RunAway };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // ln(n_j/n) below which a gas counts as a trace: its step is limited so that
    // it cannot jump out of the traces in one iteration.
    static constexpr double kTraceLog = -18.420681;
    // ln(n_j/n) to which a trace may rise in one step: 1e-4.
    static constexpr double kTraceEdgeLog = -9.2103404;
    // The floor of ln(n_j/n): far below anything that matters, and above underflow.
    static constexpr double kFloorLog = -87.0;
    // The charge balance, as a part of the charges present, and the steps and
    // the largest step of the electron's potential that set it.  With charges
    // of one sign alone above the floor it cannot be met: they fall there.
    static constexpr double kChargeBalance = 1e-9;
    static constexpr int kChargeSteps = 60;
    static constexpr double kLargestChargeStep = 5.0;
    // Each element is balanced to elementBalance of its own amount, down to
    // this part of the largest element's.
    static constexpr double kElementFloor = 1e-9;
    // A gas holding more than this part of one of its elements stays in the
    // iteration, however little of the gases it is; a held-out one that comes
    // to ten times more is brought back.
    static constexpr double kElementShare = 1e-6;
    static constexpr double kElementShareReturn = 1e-5;
    // An element under this part of the largest is an additive's trace.
    static constexpr double kTraceElement = 1e-4;
    // A condensed phase under this part of all moles makes a state converge
    // once more, its tolerances times kRefinement, before it is taken.
    static constexpr double kSlightCondensed = 1e-6;
    static constexpr double kRefinement = 0.01;
    // How much lower in mu/RT another phase of a substance must be for a swap to
    // it within the tolerance of a transition (two phases standing together
    // there are equal to the iteration's accuracy).
    static constexpr double kPhaseMargin = 1e-7;
    // How far above the top of its range a condensed phase is taken on, as a
    // factor, where no phase of its substance covers the temperature (CEA's).
    static constexpr double kBeyondTop = 1.2;
    // How far (G/RT per mole) a condensed species left out may still lower a
    // state about to be accepted: phases left out on the border of their
    // stability lower it by far less.
    static constexpr double kStillWanted = 1e-4;
    // The condensed species' convergence, as a part of the composition's, when
    // two phases of one substance stand together.
    static constexpr double kSplitConvergence = 1e-3;

    // The values one Newton iteration is built from.
    struct Terms {
        std::vector<SpeciesProperties> p;
        std::vector<double> mu;        // mu_j / RT
        std::vector<double> nj;        // gas moles
        std::vector<double> sigma;     // S_j / R of each gas in the mixture
        std::vector<double> b;         // element amounts of the current moles
        std::vector<double> gasB;      // those of the gases alone
        std::vector<double> gasMu, gasH, gasSigma;  // per element: sums of a_ij n_j mu_j, .. h_j, .. sigma_j
        std::vector<std::size_t> cond; // active condensed species
        double n = 0.0, sumN = 0.0, total = 0.0;
        double sumNH = 0.0, sumNMu = 0.0, sumNHMu = 0.0, sumNHH = 0.0, sumNCp = 0.0;
        double sumNS = 0.0, sumNSMu = 0.0, sumNHS = 0.0, sumNHAll = 0.0, sumNSAll = 0.0;
    };

    // Equilibrium.cpp
    EquilibriumResult Finish(EquilibriumResult&& result);
    void SyncMoles();

    // SolverSetUp.cpp
    double FirstGasMoles() const;
    bool StartFromLinearProgramme();
    void StartTraceElementsSmall();

    // SolverNewton.cpp
    [[gnu::always_inline]] inline void Evaluate(Terms& e) const;
    [[gnu::always_inline]] static inline void ClearSums(Terms& e);
    [[gnu::always_inline]] inline void AddAtoms(std::size_t j, double amount, std::vector<double>& b) const;
    [[gnu::always_inline]] inline void Assemble(const Terms& e, bool withT, LinearSystem& ls) const;
    [[gnu::always_inline]] inline void AssembleEnthalpyRow(const Terms& e, LinearSystem& ls) const;
    [[gnu::always_inline]] inline void AssembleEntropyRow(const Terms& e, LinearSystem& ls) const;
    inline void AssembleVolumeRows(const Terms& e, bool withT, LinearSystem& ls) const;
    [[gnu::always_inline]] inline void GasSteps(const Terms& e, const std::vector<double>& x, double dlnn,
                                                double dlnT, std::vector<double>& dlnN) const;
    [[gnu::always_inline]] inline bool Converged(const Terms& e, const std::vector<double>& x,
                                                 const std::vector<double>& dlnN, double dlnn, double dlnT) const;
    [[gnu::always_inline]] inline void BalanceCharge();
    [[gnu::always_inline]] inline double StepSize(const std::vector<double>& dlnN, double dlnn, double dlnT) const;
    [[gnu::always_inline]] inline void HoldTracesAtTheirEdge(std::vector<double>& dlnN, double dlnn) const;
    [[gnu::always_inline]] inline void Apply(const Terms& e, const std::vector<double>& x,
                                             const std::vector<double>& dlnN, double dlnn, double dlnT,
                                             double lambda);
    [[gnu::always_inline]] inline bool CondensedRunAway() const;
    [[gnu::always_inline]] inline bool RemoveNegative(std::size_t spared = kNone);
    bool SolveRegularised(const Terms& e, bool withT, LinearSystem& ls, std::vector<double>& x);
    std::vector<char> AlikeElements(const Terms& e) const;
    Step Newton();
    void TakeGasMolesAsTheirSum();
    void TakePressureOfVolume();

    // SolverTraces.h
    inline void HoldOutTraces();
    inline double LeastCarrierLog() const;
    [[gnu::always_inline]] inline bool Carries(std::size_t j, double share) const;
    [[gnu::always_inline]] inline void KeepACarrierOfEachElement();
    [[gnu::always_inline]] inline bool ReturnTraces(const std::vector<double>& x);

    // SolverPhases.cpp
    void Deactivate(std::size_t j);
    void ListActiveCondensed(std::vector<std::size_t>& list) const;
    std::vector<std::size_t> ActiveCondensed() const;
    bool TwoPhasesOfOne(const std::vector<std::size_t>& cond) const;
    bool FixPhaseRanges();
    bool PastTheEndOfTheData();
    bool TakenOn(std::size_t j, double t) const;
    std::size_t EdgePhase(std::size_t j, double t) const;
    [[gnu::always_inline]] inline bool AboveTopPhase(std::size_t j, double t) const;
    bool HasInsertCandidate() const { return BestCandidate() != kNone; }
    bool StronglyWanted() const;
    bool InsertCondensed();
    void Insert(std::size_t j);
    bool ReplaceInstead();
    std::size_t StillWanted() const;
    bool LeaveTransitionFor();
    bool Refine();
    bool ReadmitExcluded();
    bool RetrySparingTheNewcomer();
    void RestoreBeforeInsert();
    void DropNewcomer();
    bool MadeOf(std::size_t j, const std::vector<std::size_t>& set, std::vector<double>& made) const;
    std::size_t BestCandidate(double* bestValueOut = nullptr, bool excludedToo = false) const;

    const ChemicalSystem& m_s;
    Conditions m_c;
    const EngineOptions& m_o;
    // The volume is held, not the pressure: ln n is the gases' sum, not an
    // unknown of the step, and the pressure follows from it.
    const bool m_volume;
    Composition m_x;
    double m_lnn = 0.0;
    std::vector<double> m_lnN;
    std::vector<char> m_excluded;
    std::vector<int> m_removals;
    std::set<std::pair<std::size_t, std::size_t>> m_swaps;
    std::size_t m_lastInserted = kNone;
    int m_readmissions = 0;            // species left out for good and brought back
    double m_tightening = 1.0;         // the convergence tolerances' factor (see Refine)
    Composition m_beforeInsert;        // the state before the last insertion (gasMoles: ln n; lnMoles: ln n_j)
    bool m_newcomerOut = false;        // the last species brought in was thrown out since
    // The sets of condensed phases the iteration has converged with; and
    // whether, one having come round again, amounts may go below zero until
    // convergence after the next insertion (a phase thrown out at the first
    // steps is often one the converged state holds: magnesia beside a
    // spinel and sodium aluminate).
    std::set<std::vector<std::size_t>> m_setsMet;
    bool m_deferRemoval = false;
    bool m_spareNewcomer = false;      // the newcomer may go below zero until convergence (see RetrySparingTheNewcomer)
    std::set<std::size_t> m_leftTransitionFor;  // newcomers for which a transition was left (see LeaveTransitionFor)
    std::size_t m_charge = kNone;      // the element "E" where ions are included
    bool m_insertedEarly = false;
    int m_iterations = 0;
    std::vector<std::size_t> m_gases;  // the gases in the Newton system, in order
    std::vector<char> m_kept;          // gases brought back, never held out again
    bool m_holdOut = false;
    double m_holdOutLog = 0.0, m_returnLog = 0.0;
    double m_leastCarrierLog = 0.0;
    GasTerms m_ownTerms;
    const GasTerms& m_terms;
};
