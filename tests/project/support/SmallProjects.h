// Small, valid projects drawn from a stream of bytes, for the change-set
// property (applying the difference of two projects to the first gives the
// second) in the tests and in the fuzz target.
//
// Ids, numbers and names come from small ranges, so that two projects drawn
// one after the other share many rows, addresses and names: they differ by
// additions, removals, renames, moves (and swaps) and changed values. Every
// project is one the schema takes: parents exist, places and links are
// unique.
#ifndef VARNOKEXT_TESTS_PROJECT_SMALLPROJECTS_H
#define VARNOKEXT_TESTS_PROJECT_SMALLPROJECTS_H

#include <cstdint>
#include <functional>

#include "ProjectModel.h"

class TSmallProjectDraw {
public:
    // next gives the bytes the draw is made from (any value is fine).
    explicit TSmallProjectDraw(std::function<uint8_t()> next);

    // Project 1 "Small" (the name varies a little too).
    TProjectModel Project();

private:
    int Pick(int lCount);
    std::string Name();
    std::optional<TValueType> ValueType();
    TGroupAddressDetails Details();

    std::function<uint8_t()> Next;
};

// A project database in memory holding project 1 empty, and a model's
// content written there (through the change set from the empty project).
class TSqliteHost;
void WriteSmallProject(TSqliteHost& host, const TProjectModel& model);

#endif
