// SnapshotWithin: the part of a tree snapshot inside a range: its main group
// alone, its middle group alone within its main group, or one address with
// its middle and main group; the whole tree for the whole project. nullopt
// when the tree has no such group or address.
#ifndef VARNOKEXT_PROJECT_SNAPSHOTRANGE_H
#define VARNOKEXT_PROJECT_SNAPSHOTRANGE_H

#include <optional>

#include "AddressRange.h"
#include "GroupTreeSnapshot.h"

std::optional<TGroupTreeSnapshot> SnapshotWithin(const TGroupTreeSnapshot& tree, const TAddressRange& range);

#endif
