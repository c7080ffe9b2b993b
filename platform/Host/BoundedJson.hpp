// Reading a JSON text from outside (a project file, a resource file) into a document: never deeper
// than a bound, the encoding checked (escapes too), every number read exactly.
#ifndef HOST_BOUNDEDJSON_HPP
#define HOST_BOUNDEDJSON_HPP

#include <string>

#include <rapidjson/document.h>

namespace Host {

// Parses the text without recursion. Whole numbers that fit 64 bits are read as such, every
// other number to the nearest double, so a number written by the host reads back bit for bit.
// False with a message when the text nests more than maxDepth arrays and objects ("nests deeper
// than <n> levels"), holds a number no double holds, holds a lone surrogate (\uDC00 to \uDFFF
// after no \uD800 to \uDBFF: "holds a lone surrogate, which is no character (byte <n>)", n where
// the first one's escape begins), or is no JSON ("is no JSON (byte <n>): ...", a lone \uD800 to \uDBFF among
// them). So every text read is UTF-8, as the host's text and every JSON writer take it.
bool ParseBoundedJson (const std::string& text, unsigned maxDepth, rapidjson::Document* doc, std::string* error);

}  // namespace Host

#endif
