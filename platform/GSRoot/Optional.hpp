// Host optional value; holds types without a default constructor.
#ifndef GS_OPTIONAL_HPP
#define GS_OPTIONAL_HPP

#include <optional>
#include <utility>

#include "GSException.hpp"

namespace GS {

// Wraps std::optional in the host's interface. NoValue builds or assigns the empty state, and New
// constructs a value in place, destroying any previous one. Every dereference path (operator*,
// operator->) goes through Get and its Require check.
struct NoValueSelector {};
constexpr NoValueSelector NoValue {};

template <typename T>
class Optional {
public:
    Optional () = default;
    Optional (NoValueSelector) {}
    Optional (const T& v) : value (v) {}
    Optional (T&& v) : value (std::move (v)) {}

    Optional& operator= (NoValueSelector)
    {
        value.reset ();
        return *this;
    }
    Optional& operator= (const T& v)
    {
        value = v;
        return *this;
    }
    Optional& operator= (T&& v)
    {
        value = std::move (v);
        return *this;
    }

    bool HasValue () const { return value.has_value (); }
    bool IsEmpty () const { return !value.has_value (); }
    explicit operator bool () const { return value.has_value (); }
    void Clear () { value.reset (); }
    template <typename... Args>
    T& New (Args&&... args)
    {
        return value.emplace (std::forward<Args> (args)...);
    }

    // Reading an absent value throws rather than reading undefined memory.
    T& Get ()
    {
        Require ();
        return *value;
    }
    const T& Get () const
    {
        Require ();
        return *value;
    }
    T& operator* () { return Get (); }
    const T& operator* () const { return Get (); }
    T* operator->() { return &Get (); }
    const T* operator->() const { return &Get (); }
    // Answers a copy: of the value when present, else of the fallback. It never throws.
    T GetOr (const T& fallback) const { return value.has_value () ? *value : fallback; }

    // Two empty optionals compare equal, and an empty one never equals a filled one. T must supply
    // the matching operator.
    bool operator== (const Optional& other) const { return value == other.value; }
    bool operator!= (const Optional& other) const { return value != other.value; }

private:
    void Require () const
    {
        if (!value.has_value ())
            throw LogicErrorException ("Optional has no value");
    }

    std::optional<T> value;
};

}  // namespace GS

#endif
