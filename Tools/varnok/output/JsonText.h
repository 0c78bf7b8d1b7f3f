// JsonText: a JSON document as text for the terminal or a file.
//
// Indented by two blanks. Names from the database are 8-bit texts of the
// host's code page and need not be valid UTF-8: invalid bytes become U+FFFD
// instead of aborting the output.
#ifndef VARNOK_TOOL_JSONTEXT_H
#define VARNOK_TOOL_JSONTEXT_H

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "JsonIndent.h" // JsonIndent: the blanks JsonText puts before a line

std::string JsonText(const nlohmann::ordered_json& document);

// The text JsonText gives of a value that sits iDepth levels deep in a
// document, written onto out: each of its lines after the first indented by
// two blanks per level. A writer that streams a document element by element
// writes the same bytes as JsonText of the whole.
void WriteJsonText(std::ostream& out, const nlohmann::ordered_json& value, int iDepth);

#endif
