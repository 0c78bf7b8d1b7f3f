// Damage that only a comparison of an index with its table finds: entries of
// an index leaf page rekeyed in place, the page otherwise sound, so SQLite's
// page checks and quick_check pass while the index points at other rows.
#ifndef VARNOKEXT_TESTS_HOST_INDEXDAMAGE_H
#define VARNOKEXT_TESTS_HOST_INDEXDAMAGE_H

#include <cstdint>
#include <string>

// Rewrites, in the root page of the index strIndex (a leaf page of small
// records whose first column is a one-byte integer), every entry keyed
// lFrom as keyed lTo. Entries stay in order when lTo is the next key and
// the rows of lFrom have the lower ids. Returns the number of entries
// changed (one byte each); 0 when the page is not such a leaf.
int RekeyIndexEntries(const std::string& strDbPath, const std::string& strIndex, int lFrom, int lTo);

#endif
