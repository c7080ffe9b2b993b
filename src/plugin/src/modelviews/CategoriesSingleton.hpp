// The fixed table of the 68 host element types the add-on knows, with their English names.
#ifndef CATEGORIESSINGLETON_HPP
#define CATEGORIESSINGLETON_HPP

#include <map>

#include "ACAPinc.h"
#include "Array.hpp"
#include "UniString.hpp"

class CategoriesSingleton {
public:
    // The one table, made on first use.
    static CategoriesSingleton* Instance ();

    // Every type id, ascending.
    GS::Array<API_ElemTypeID> GetAllTypes () const;
    // The type's name; the empty text for a type without a row.
    GS::UniString GetExportName (API_ElemTypeID type) const;
    // The type whose name equals the text ignoring case; 0 when none does.
    API_ElemTypeID GetTypeID (const GS::UniString& name) const;

    CategoriesSingleton (const CategoriesSingleton&) = delete;
    CategoriesSingleton& operator= (const CategoriesSingleton&) = delete;

private:
    CategoriesSingleton ();

    std::map<API_ElemTypeID, GS::UniString> categories;
};

#endif
