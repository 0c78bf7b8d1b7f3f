// TFuzzDatabase: the project database the import targets write into, and
// their two checks. Made once per process in a temporary folder: a small
// project (id 1, two main groups, a device with a parameter, an object and
// links), kept as its file's bytes. Each input starts from those bytes.
//
//   TFuzzDatabase::Shared().Import([&](TSqliteHost& host) { ImportProjectJson(host, strText); });
//
// A refused import (THostError) must leave the file byte for byte as it was;
// after an accepted one every project exports, imports into an empty
// database and exports again to the same text.
#ifndef VARNOKEXT_FUZZ_FUZZDATABASE_H
#define VARNOKEXT_FUZZ_FUZZDATABASE_H

#include <functional>
#include <string>

#include "TempDir.h"

class TSqliteHost;

class TFuzzDatabase {
public:
    static TFuzzDatabase& Shared();

    // Runs the import on a host over the restored file, closes the host, then
    // checks the outcome as above.
    void Import(const std::function<void(TSqliteHost& host)>& import);

private:
    TFuzzDatabase();

    // Writes the project's bytes to the working file; returns its path.
    const std::string& Restore();
    // The working file holds the project's bytes exactly, and no journal
    // is left beside it.
    void ExpectUnchanged() const;
    // For every project in the working file: its export, imported into an
    // empty database and exported again, gives the same text.
    void ExpectRoundTrip() const;

    TTempDir Dir;
    std::string strWorkPath;
    std::string strProjectBytes;
};

#endif
