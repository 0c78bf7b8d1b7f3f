// The host read protocol of TEts2Cdi, named once for every side of it: the
// library that reads, the hosts that serve, the test doubles that script.
//
// Every Dal...Data read takes a mode and answers a result:
//   DAL_MODE_FIRST  1  first record of the set named by the parent id (own id DAL_NO_ID)
//   DAL_MODE_NEXT   2  next record, same arguments as the mode 1 call
//   DAL_MODE_BY_ID  3  one record by its own id
//   DAL_RECORD          0  the record buffer was filled
//   DAL_FAILURE         1  a failure (what the base class answers to every read)
//   DAL_NO_MORE         4  no (more) records in the set
//   DAL_SILENT_FAILURE  5  a failure the device classes report without a box
// Any other result is a failure too. DAL_NO_ID stands where an argument list
// names no id; CoCreateGroupAddress answers it when it creates nothing.
// ETS_GRPADDR_NONE is the 16-bit group address value that stands for "no
// group address" wherever a value is looked up by id.
#ifndef VARNOKEXT_INTERFACE_DALPROTOCOL_H
#define VARNOKEXT_INTERFACE_DALPROTOCOL_H

#include <cstdint>
#include <cstring>

inline constexpr int32_t DAL_MODE_FIRST = 1;
inline constexpr int32_t DAL_MODE_NEXT = 2;
inline constexpr int32_t DAL_MODE_BY_ID = 3;

inline constexpr int32_t DAL_RECORD = 0;
inline constexpr int32_t DAL_FAILURE = 1;
inline constexpr int32_t DAL_NO_MORE = 4;
inline constexpr int32_t DAL_SILENT_FAILURE = 5;

inline constexpr int32_t DAL_NO_ID = -1;

inline constexpr uint16_t ETS_GRPADDR_NONE = 0xFFFF;

// A record buffer (one of the packed DAL_* records) with every byte zero,
// as a read starts with and a host serves before filling in what it has.
template <class TRecord>
TRecord DalZeroRecord()
{
    TRecord record;
    std::memset(&record, 0, sizeof(record));
    return record;
}

#endif
