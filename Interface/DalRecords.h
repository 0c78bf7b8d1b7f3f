// The host records exchanged with the host interface (TEts2Cdi).
//
// Every record is byte-packed and little-endian. Only the named fields are
// read by the library; every other byte belongs to the host and is carried
// along unread in the Filler arrays. Each record's size and each named field's
// offset are checked at compile time below, so a layout change cannot slip in.
//
// Texts inside records are zero-terminated 8-bit strings in the host's ANSI
// code page, but a record coming from outside may lack the terminator: read
// them only through EtsRecordText(), which never looks past the field.
//
// Never bind a reference or pointer to a field of these records (const T&
// parameters, std::min, EXPECT_EQ): copy the field into a local first.
#ifndef VARNOKEXT_INTERFACE_DALRECORDS_H
#define VARNOKEXT_INTERFACE_DALRECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#pragma pack(push, 1)

// A device of the project. Size is the host interface's own choice.
struct DAL_DEVICE {
    uint8_t Filler0[2];
    int32_t DeviceId;        //   2: host id of the device (project-database host)
    uint8_t Filler1[8];
    int32_t ProjectId;       //  14: host id of the project the device belongs to
    char Name[256];          //  18: device name (project-database host)
    uint8_t Filler2[6];
};

struct DAL_MAINGROUP {
    uint8_t Filler0[6];
    int32_t MaingroupId;     //   6: the main group's host id
    char Name[100];          //  10: name (project-database host)
    int32_t MaingroupNumber; // 110: main group number
    uint8_t Filler1[270];
};

struct DAL_MIDDLEGROUP {
    uint8_t Filler0[2];
    int32_t MiddlegroupId;     //   2: the middle group's host id
    int32_t MaingroupId;       //   6: host id of its main group
    char Name[100];            //  10: name (project-database host)
    int32_t MiddlegroupNumber; // 110: middle group number
    uint8_t Filler1[268];
};

struct DAL_SUBGROUP {
    uint8_t Filler0[2];
    int32_t MiddlegroupId;  //   2: host id of its middle group
    uint8_t Filler1[2];
    int32_t SubgroupId;     //   8: the sub group's (group address's) host id
    char Name[100];         //  12: name (project-database host)
    int32_t SubgroupNumber; // 112: sub group number
    uint8_t Filler2[268];
};

// A device's own record of one parameter: carries the value set for it.
struct DAL_DEVICE_PARAM {
    uint8_t Filler0[6];
    int32_t DeviceParameterId; //   6: id of this record; names the value to change
    int32_t ParameterId;       //  10: id of the parameter's definition
    uint8_t Filler1[4];
    int32_t ValueLong;         //  18: value as a number
    char ValueString[1001];    //  22: value as text; the library writes at most 1000 characters
    uint8_t Filler2[9];
};

// A parameter's definition.
struct DAL_PARAMETER {
    uint8_t Filler0[12];
    char ParameterName[210];  //  12: the parameter's name
    int16_t ParameterNumber;  // 222: the parameter's number
    uint8_t Filler1[166];
    int32_t CommObjectKey;    // 390: selects the communication objects it governs
    uint8_t Filler2[1130];
};

struct DAL_COMM_OBJECT {
    char Name[200];          //   0: name (project-database host)
    uint8_t Filler0[20];
    int32_t ParameterValue;  // 220: governing parameter value at which the object applies
    int32_t CommObjectId;    // 224: id of the communication object
    uint8_t Filler1[4];
    uint8_t ObjectNumber;    // 232: object number for association entries
    uint8_t Filler2[167];
};

struct DAL_DEVICE_OBJECT {
    uint8_t Filler0[1016];
    int32_t DeviceObjectId;  // 1016: id of the device object
    int32_t CommObjectId;    // 1020: communication object it instantiates
    int16_t ObjectNumber;    // 1024: the object's number in the device
    uint8_t Filler1[1002];
    uint16_t ObjectFlag;     // 2028: nonzero: the snapshot reads its communication object
    uint8_t Filler2[108];
};

// One link of a device object to a sub group (group address).
struct DAL_SUB_TO_OBJECT {
    uint8_t Filler0[6];
    int32_t SubgroupId;      //   6: host id of the linked sub group
    uint8_t Filler1[4];
    uint16_t LinkFlag;       //  14: zero or non-zero
    uint8_t Filler2[2];
};

// Host information. The three strings sit at offsets 4, 8 and 12 where
// pointers are 4 bytes wide; a 64-bit build keeps the order and the names.
struct tagETSINFO {
    uint32_t dwSize;
    const char* szVersion;
    const char* szName;
    const char* szPath;
    uint8_t Filler[76 - 4 - 3 * sizeof(const char*)];
};

#pragma pack(pop)

// The text of a record field of N bytes: up to its first zero byte, and never
// beyond the field when the terminator is missing.
template <size_t N>
inline std::string EtsRecordText(const char (&field)[N])
{
    const void* pEnd = std::memchr(field, 0, N);
    const size_t dwLength = pEnd ? static_cast<size_t>(static_cast<const char*>(pEnd) - field) : N;
    return std::string(field, dwLength);
}

// Writes a text into a record field of N bytes: at most N - 1 characters,
// the rest of the field zero, so the field is always terminated.
template <size_t N>
inline void EtsSetRecordText(char (&field)[N], const std::string& strText)
{
    std::memset(field, 0, N);
    std::memcpy(field, strText.data(), strText.size() < N ? strText.size() : N - 1);
}

static_assert(offsetof(DAL_DEVICE, DeviceId) == 2, "DAL_DEVICE layout");
static_assert(offsetof(DAL_DEVICE, ProjectId) == 14, "DAL_DEVICE layout");
static_assert(offsetof(DAL_DEVICE, Name) == 18, "DAL_DEVICE layout");
static_assert(sizeof(DAL_DEVICE) == 280, "DAL_DEVICE size");

static_assert(offsetof(DAL_MAINGROUP, MaingroupId) == 6, "DAL_MAINGROUP layout");
static_assert(offsetof(DAL_MAINGROUP, Name) == 10, "DAL_MAINGROUP layout");
static_assert(offsetof(DAL_MAINGROUP, MaingroupNumber) == 110, "DAL_MAINGROUP layout");
static_assert(sizeof(DAL_MAINGROUP) == 384, "DAL_MAINGROUP size");

static_assert(offsetof(DAL_MIDDLEGROUP, MiddlegroupId) == 2, "DAL_MIDDLEGROUP layout");
static_assert(offsetof(DAL_MIDDLEGROUP, MaingroupId) == 6, "DAL_MIDDLEGROUP layout");
static_assert(offsetof(DAL_MIDDLEGROUP, Name) == 10, "DAL_MIDDLEGROUP layout");
static_assert(offsetof(DAL_MIDDLEGROUP, MiddlegroupNumber) == 110, "DAL_MIDDLEGROUP layout");
static_assert(sizeof(DAL_MIDDLEGROUP) == 382, "DAL_MIDDLEGROUP size");

static_assert(offsetof(DAL_SUBGROUP, MiddlegroupId) == 2, "DAL_SUBGROUP layout");
static_assert(offsetof(DAL_SUBGROUP, SubgroupId) == 8, "DAL_SUBGROUP layout");
static_assert(offsetof(DAL_SUBGROUP, Name) == 12, "DAL_SUBGROUP layout");
static_assert(offsetof(DAL_SUBGROUP, SubgroupNumber) == 112, "DAL_SUBGROUP layout");
static_assert(sizeof(DAL_SUBGROUP) == 384, "DAL_SUBGROUP size");

static_assert(offsetof(DAL_DEVICE_PARAM, DeviceParameterId) == 6, "DAL_DEVICE_PARAM layout");
static_assert(offsetof(DAL_DEVICE_PARAM, ParameterId) == 10, "DAL_DEVICE_PARAM layout");
static_assert(offsetof(DAL_DEVICE_PARAM, ValueLong) == 18, "DAL_DEVICE_PARAM layout");
static_assert(offsetof(DAL_DEVICE_PARAM, ValueString) == 22, "DAL_DEVICE_PARAM layout");
static_assert(sizeof(DAL_DEVICE_PARAM) == 1032, "DAL_DEVICE_PARAM size");

static_assert(offsetof(DAL_PARAMETER, ParameterName) == 12, "DAL_PARAMETER layout");
static_assert(offsetof(DAL_PARAMETER, ParameterNumber) == 222, "DAL_PARAMETER layout");
static_assert(offsetof(DAL_PARAMETER, CommObjectKey) == 390, "DAL_PARAMETER layout");
static_assert(sizeof(DAL_PARAMETER) == 1524, "DAL_PARAMETER size");

static_assert(offsetof(DAL_COMM_OBJECT, Name) == 0, "DAL_COMM_OBJECT layout");
static_assert(offsetof(DAL_COMM_OBJECT, ParameterValue) == 220, "DAL_COMM_OBJECT layout");
static_assert(offsetof(DAL_COMM_OBJECT, CommObjectId) == 224, "DAL_COMM_OBJECT layout");
static_assert(offsetof(DAL_COMM_OBJECT, ObjectNumber) == 232, "DAL_COMM_OBJECT layout");
static_assert(sizeof(DAL_COMM_OBJECT) == 400, "DAL_COMM_OBJECT size");

static_assert(offsetof(DAL_DEVICE_OBJECT, DeviceObjectId) == 1016, "DAL_DEVICE_OBJECT layout");
static_assert(offsetof(DAL_DEVICE_OBJECT, CommObjectId) == 1020, "DAL_DEVICE_OBJECT layout");
static_assert(offsetof(DAL_DEVICE_OBJECT, ObjectNumber) == 1024, "DAL_DEVICE_OBJECT layout");
static_assert(offsetof(DAL_DEVICE_OBJECT, ObjectFlag) == 2028, "DAL_DEVICE_OBJECT layout");
static_assert(sizeof(DAL_DEVICE_OBJECT) == 2138, "DAL_DEVICE_OBJECT size");

static_assert(offsetof(DAL_SUB_TO_OBJECT, SubgroupId) == 6, "DAL_SUB_TO_OBJECT layout");
static_assert(offsetof(DAL_SUB_TO_OBJECT, LinkFlag) == 14, "DAL_SUB_TO_OBJECT layout");
static_assert(sizeof(DAL_SUB_TO_OBJECT) == 18, "DAL_SUB_TO_OBJECT size");

static_assert(sizeof(tagETSINFO) == 76, "tagETSINFO size");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(tagETSINFO, szVersion) == 4, "tagETSINFO layout (32-bit)");
static_assert(offsetof(tagETSINFO, szName) == 8, "tagETSINFO layout (32-bit)");
static_assert(offsetof(tagETSINFO, szPath) == 12, "tagETSINFO layout (32-bit)");
#endif

#endif
