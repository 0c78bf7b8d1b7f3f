// JSON text as the project's writers lay it out, two blanks a level, for a
// writer that streams a document element by element instead of dumping it
// whole.
#ifndef VARNOK_HOST_JSONINDENT_H
#define VARNOK_HOST_JSONINDENT_H

#include <ostream>
#include <string>

// The blanks before a line iDepth levels deep.
std::string JsonIndent(int iDepth);

// Writes strDumped, a value's JSON text dumped two blanks a level, as it
// stands iDepth levels deep in a document: each line after the first
// indented by iDepth levels more. A dumped string holds no raw line break,
// so every one in the text starts a line.
void WriteIndentedJson(std::ostream& out, const std::string& strDumped, int iDepth);

#endif
