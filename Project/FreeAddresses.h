// FreeAddresses: the first free group addresses of a range of a project,
// for the next address a room or a function gets.
//
// Free is every address of the range the project does not hold, in address
// order; the addresses of a main or middle group the project does not have
// yet are free too (making such an address makes its groups). Two reads
// (the middle groups, then the sub groups), through no index: a read-only
// connection checks no table for them.
// Answers at most nCount addresses, fewer (none) when the range holds fewer
// free ones. THostError on a database failure.
#ifndef VARNOKEXT_PROJECT_FREEADDRESSES_H
#define VARNOKEXT_PROJECT_FREEADDRESSES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AddressRange.h"

class TSqliteDatabase;

std::vector<TGroupAddressText> FreeAddresses(TSqliteDatabase& db, int32_t lProjectId, const TAddressRange& range,
                                             size_t nCount);

#endif
