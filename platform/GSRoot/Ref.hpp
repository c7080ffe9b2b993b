// The host's counted reference and its class-testing cast.
#ifndef GS_REF_HPP
#define GS_REF_HPP

#include <cstddef>
#include <memory>
#include <type_traits>

#include "GSException.hpp"

namespace GS {

// A cast to a class that the object is not of.
class ClassCastException : public LogicErrorException {
public:
    using LogicErrorException::LogicErrorException;
    const char* GetName () const noexcept override { return "ClassCastException"; }
};

// A dereference of an empty reference.
class NullReferenceException : public LogicErrorException {
public:
    using LogicErrorException::LogicErrorException;
    const char* GetName () const noexcept override { return "NullReferenceException"; }
};

// Shared ownership of one object; the object is deleted with the last reference. Dereferencing an
// empty reference raises NullReferenceException "Null reference." instead of crashing.
template <typename T>
class Ref {
public:
    Ref () = default;
    Ref (std::nullptr_t) {}
    // Takes ownership of a newly allocated object, deleted as its own class.
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref (U* object) : ptr (object)
    {}
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref (const Ref<U>& other) : ptr (other.ptr)
    {}

    T& operator* () const { return *Checked (); }
    T* operator->() const { return Checked (); }
    T* GetPtr () const { return ptr.get (); }  // null for an empty reference

    bool IsNull () const { return ptr == nullptr; }
    explicit operator bool () const { return ptr != nullptr; }
    bool operator== (std::nullptr_t) const { return ptr == nullptr; }
    bool operator!= (std::nullptr_t) const { return ptr != nullptr; }
    template <typename U>
    bool operator== (const Ref<U>& other) const
    {
        return ptr == other.ptr;
    }
    long GetRefCount () const { return ptr.use_count (); }

private:
    template <typename U>
    friend class Ref;
    template <typename To, typename From>
    friend Ref<To> DynamicCast (const Ref<From>& source);

    explicit Ref (std::shared_ptr<T> shared) : ptr (std::move (shared)) {}

    T* Checked () const
    {
        if (ptr == nullptr)
            throw NullReferenceException ("Null reference.");
        return ptr.get ();
    }

    std::shared_ptr<T> ptr;
};

// The class-testing cast: an empty reference gives an empty reference; an object that is not of
// the target class raises ClassCastException "Bad cast.".
template <typename To, typename From>
Ref<To> DynamicCast (const Ref<From>& source)
{
    if (source.ptr == nullptr)
        return Ref<To> ();
    std::shared_ptr<To> cast = std::dynamic_pointer_cast<To> (source.ptr);
    if (cast == nullptr)
        throw ClassCastException ("Bad cast.");
    return Ref<To> (std::move (cast));
}

}  // namespace GS

#endif
