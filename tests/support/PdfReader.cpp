/*
 * Reads a PDF through poppler's pdfinfo and pdftotext, run through a shell with their error output
 * discarded, and returns what they print as text.
 */
#include "PdfReader.hpp"

#include <cstdio>
#include <memory>

namespace testsupport {

namespace {

// The tool's standard output; the path is passed quoted, and test paths hold no quote.
std::string Output (const std::string& command)
{
    // pclose is the deleter; if popen fails, the pipe is null and the output is "".
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str (), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (pipe && fgets (buffer, sizeof buffer, pipe.get ()) != nullptr)
        out += buffer;
    return out;
}

}  // namespace

std::string PdfInfoField (const std::string& path, const std::string& name)
{
    // The leading newline lets the first line match too, and the colon keeps "Page" from matching
    // "Page size". "Pages:     3" then gives "3" once the spaces are skipped.
    const std::string info = "\n" + Output ("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = info.find ("\n" + name + ":");
    if (at == std::string::npos)
        return "";
    const std::size_t start = info.find_first_not_of (' ', at + name.size () + 2);
    return info.substr (start, info.find ('\n', start) - start);
}

std::string PdfText (const std::string& path)
{
    return Output ("pdftotext '" + path + "' - 2>/dev/null");
}

}  // namespace testsupport
