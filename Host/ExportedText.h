// The text columns an export writes, checked: the database may hold texts
// written by other programs, and one that is not UTF-8 is named, since the
// exchange formats cannot carry it.
#ifndef VARNOKEXT_HOST_EXPORTEDTEXT_H
#define VARNOKEXT_HOST_EXPORTEDTEXT_H

#include <string>

class TSqliteStatement;

// Text column lColumn of a row whose column 0 is the record's id; THostError
// "<szRecord> <id>: the <szField> is not UTF-8".
std::string ExportedText(const TSqliteStatement& row, int lColumn, const char* szRecord, const char* szField = "name");

#endif
