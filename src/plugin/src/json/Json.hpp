// The JSON object mapping: record base, typed properties and the text converter.
#ifndef VELMORA_JSON_JSON_HPP
#define VELMORA_JSON_JSON_HPP

#include "ArrayProperty.hpp"
#include "BaseObject.hpp"
#include "Converter.hpp"
#include "SimpleProperty.hpp"

#endif
