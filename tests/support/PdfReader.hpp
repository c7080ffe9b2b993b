// Reading a PDF with poppler's command-line tools (pdfinfo, pdftotext), an independent reader of
// the PDF files the host writes.
#ifndef TESTS_SUPPORT_PDFREADER_HPP
#define TESTS_SUPPORT_PDFREADER_HPP

#include <string>

namespace testsupport {

// The value of one "Name:   value" line of pdfinfo's output for the file ("" when it has none,
// e.g. "Pages" or "Page size").
std::string PdfInfoField (const std::string& path, const std::string& name);
// The text pdftotext finds in the file.
std::string PdfText (const std::string& path);

}  // namespace testsupport

#endif
