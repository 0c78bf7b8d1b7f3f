// TTreeFloor: the floor a full tree load is measured against. It makes the
// same host calls in the same order as TEtsGruppenAdressen::Einlesen (the
// device record, then each main group's middle groups, each middle group's
// sub groups) and has the host copy each record once, straight into the next
// slot of arrays sized once for the whole project.
#ifndef VARNOKEXT_BENCH_TREEFLOOR_H
#define VARNOKEXT_BENCH_TREEFLOOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DalRecords.h"

class TEts2Cdi;

class TTreeFloor {
public:
    // Arrays for a project of that many main, middle and sub groups in all
    // (each with one spare slot for the buffer of the read that answers "no
    // more").
    TTreeFloor(size_t dwMainGroups, size_t dwMiddleGroups, size_t dwSubGroups);

    // One load of lDeviceId's project from host; returns the sub groups read.
    size_t Load(TEts2Cdi& host, int32_t lDeviceId);

private:
    std::vector<DAL_MAINGROUP> Main;
    std::vector<DAL_MIDDLEGROUP> Middle;
    std::vector<DAL_SUBGROUP> Sub;
};

#endif
