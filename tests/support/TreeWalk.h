// Walks of a group address tree for tests, as texts of the host numbers:
// "3" a main group without middle groups, "3/1" a middle group without sub
// groups, "3/1/7" a sub group.
//
//   IndexedTree  what the iteration hands out (sorted index, moves the
//                root's and the nodes' cursors)
//   ChainTree    what the chains hold (load order, moves nothing)
#ifndef VARNOKEXT_TESTS_SUPPORT_TREEWALK_H
#define VARNOKEXT_TESTS_SUPPORT_TREEWALK_H

#include <cstdint>
#include <string>
#include <vector>

#include "EtsGruppenAdressen.h"

std::vector<std::string> IndexedTree(TEtsGruppenAdressen& root);
std::vector<std::string> ChainTree(const TEtsGruppenAdressen& root);

// The main group numbers by the index (iteration) and by the chain.
std::vector<int32_t> IndexedMainNumbers(TEtsGruppenAdressen& root);
std::vector<int32_t> ChainMainNumbers(const TEtsGruppenAdressen& root);

#endif
