#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace tharsel {

// Why a call gave no result.
enum class FailureKind {
    DataUnreadable,  // a data file or the setup file cannot be read (missing, too large)
    DataMalformed,   // a data file or the setup file holds a line that cannot be used
    BadIngredient,   // an ingredient number or name the data do not hold
    BadPropellant,   // no component, a negative mass, masses summing to zero
    BadConditions,   // a pressure or temperature outside its range
    BadDeck,         // a deck that cannot be read
    NoSpecies,       // an element of the propellant without a gaseous product in the data
    NoGas,           // products almost wholly condensed: no working fluid
    NoConvergence,   // the equilibrium or an expansion did not converge
};

struct Failure {
    FailureKind kind = FailureKind::NoConvergence;
    // As the results file's status column gives it: "bad-ingredient",
    // "no-convergence", ...; for the data, "unreadable-data" or "bad-data".
    std::string status;
    // The reason, as the report prints it.
    std::string message;
};

// A value or the failure that prevented it.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; asked of a failure, throws std::logic_error with its message.
    const T& value() const&
    {
        Check();
        return *m_value;
    }
    T& value() &
    {
        Check();
        return *m_value;
    }
    T&& value() &&
    {
        Check();
        return std::move(*m_value);
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // The failure; asked of a value, throws std::logic_error.
    const Failure& failure() const
    {
        if (ok())
            throw std::logic_error("the result holds a value, not a failure");
        return m_failure;
    }

private:
    void Check() const
    {
        if (!ok())
            throw std::logic_error(m_failure.message);
    }

    std::optional<T> m_value;
    Failure m_failure;
};

}  // namespace tharsel
