// TAddressDetails: the details of every group address of a project
// (description, flags, security, value type: TGroupAddressDetails), read in
// one statement, keyed by sub group id.
//
// A file of schema version 1 keeps no details: every address then has empty
// ones. Failures are the host's THostError.
#ifndef VARNOK_PROJECT_ADDRESSDETAILS_H
#define VARNOK_PROJECT_ADDRESSDETAILS_H

#include <cstdint>
#include <unordered_map>

#include "GroupAddressDetails.h"

class TSqliteDatabase;

class TAddressDetails {
public:
    static std::unordered_map<int32_t, TGroupAddressDetails> Read(TSqliteDatabase& db, int32_t lProjectId);
};

#endif
