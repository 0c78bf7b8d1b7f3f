// Import and export of the JSON project description (docs/project-format.md).
#ifndef VARNOKEXT_HOST_PROJECTJSON_H
#define VARNOKEXT_HOST_PROJECTJSON_H

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "ExportedText.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

// Imports one project description into the host's database, in one
// transaction. THostError naming the first bad element ("devices[2].objects[0]
// .links[1]: no sub group 4711"), for malformed JSON, or for a database
// failure; the database is then left exactly as it was.
void ImportProjectJson(TSqliteHost& host, const std::string& strJsonText);
// The same, the text read from a stream as it is parsed, so that it is never
// held whole; what the stream's buffer throws is passed on.
void ImportProjectJson(TSqliteHost& host, std::istream& jsonText);

// The project as a JSON description: groups with every id, then the
// parameters, communication objects and devices, each in id order. In the
// three-level form the groups are nested down to the sub groups; in the
// two-level and free-level forms the main and middle groups are, and the sub
// groups follow as "groupAddresses" in that text form, by address.
// Importing the result into an empty database gives the same content.
// THostError for an unknown project, a text that is not UTF-8 (naming its
// record), a damaged database (the whole file is checked first) or a
// database failure.
std::string ExportProjectJson(TSqliteHost& host, int32_t lProjectId,
                              TGrpAddrForm form = TGrpAddrForm::ThreeLevel);
// The same text written into out as the rows are read, device by device, so
// that only one element is held at a time; the same failures, but out may
// then hold the part written before it (a caller that must not show a part
// writes into a temporary file first).
void WriteProjectJson(std::ostream& out, TSqliteHost& host, int32_t lProjectId,
                      TGrpAddrForm form = TGrpAddrForm::ThreeLevel);
// The same description as a document, for a caller that reads it (the
// project check) rather than writing it out; the same failures. Without
// bAddressDetails the group addresses carry number, name, id and value type
// only (description, flags and security are then not exported, nor checked).
// With pInvalid a text that is not UTF-8 (but the project's name) is no
// failure: the document holds its marked form and pInvalid the record.
nlohmann::ordered_json ExportProjectDocument(TSqliteHost& host, int32_t lProjectId,
                                             TGrpAddrForm form = TGrpAddrForm::ThreeLevel, bool bAddressDetails = true,
                                             TInvalidTexts* pInvalid = nullptr);

#endif
