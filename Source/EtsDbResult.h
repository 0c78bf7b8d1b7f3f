// TEtsDbResult: the common root of the device classes that report with a
// one-byte result code (TEtsDeviceParamBasis, TEtsDeviceGrpAddrInfo).
//
// It holds no data and has no constructor, destructor or virtual operations;
// it is never thrown and never held as a member. The result codes it stands
// for are the constants below.
#ifndef VARNOKEXT_SOURCE_ETSDBRESULT_H
#define VARNOKEXT_SOURCE_ETSDBRESULT_H

#include <cstdint>

#include "VarnokExtExport.h"

// Result codes of the device classes.
constexpr uint8_t ETS_DB_OK = 0;        // success
constexpr uint8_t ETS_DB_NOT_FOUND = 1; // a number, name or object was not found
constexpr uint8_t ETS_DB_FAILURE = 2;   // the host failed or refused, or no device id is set

struct VARNOKEXT_API TEtsDbResult {
};

#endif
