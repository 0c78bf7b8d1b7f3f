// TGroupRangeStore: reads and changes a whole part of a project's address
// plan at once: every address of a main group, a middle group or the
// project, the device objects that link them, and the changes of the plan
// edits (rename, move, merge, unlink, delete a group).
//
// Each operation is one statement (a few for a merge, two for the address
// reads, which read no index), whatever the number of addresses it touches:
// a move changes the number or the parent of one group, and the sub group
// ids stay, so every link follows. Works on the
// caller's open database inside the caller's transaction; it begins none
// itself. Failures are THostError (a database failure or a refused key:
// the caller checks first what it wants to name).
#ifndef VARNOKEXT_HOST_GROUPRANGESTORE_H
#define VARNOKEXT_HOST_GROUPRANGESTORE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GroupAddressText.h"

class TSqliteDatabase;

using TGroupLevel = TGroupAddressText::TLevel;

// One stored group address with the ids of its middle and main group.
struct TStoredAddress {
    int32_t lId = 0;
    int32_t lMiddleGroupId = 0;
    int32_t lMainGroupId = 0;
    TGroupAddressText Address;
    std::string strName;
};

// One stored group of any level: its parent is the project (main groups),
// the main group (middle groups) or the middle group (sub groups).
struct TStoredGroup {
    TGroupLevel Level = TGroupLevel::Sub;
    int32_t lId = 0;
    int32_t lParentId = 0;
    int lNumber = 0;
    std::string strName;
};

// One link of a device object to a stored group address.
struct TStoredUse {
    int32_t lLinkId = 0;
    int32_t lSubGroupId = 0;
    TGroupAddressText Address;
    int32_t lDeviceId = 0;
    std::string strDeviceName;
    int32_t lDeviceObjectId = 0;
    int lObjectNumber = 0;
    std::string strObjectName;
    int lFlag = 0;
};

// A device or a device object whose name a search met.
struct TStoredNamed {
    int32_t lDeviceId = 0;
    int32_t lDeviceObjectId = 0; // 0 for the device itself
    int lObjectNumber = 0;
    std::string strName;
};

class TGroupRangeStore {
public:
    explicit TGroupRangeStore(TSqliteDatabase& db);

    // ---- reads (one statement each) ---------------------------------------
    // The addresses of the project inside pPlace (a main group, a middle
    // group or one address; null: the whole project), in address order.
    std::vector<TStoredAddress> Addresses(int32_t lProjectId, const TGroupAddressText* pPlace);
    // The values of the same addresses (without names), in no set order.
    std::vector<uint16_t> AddressValues(int32_t lProjectId, const TGroupAddressText* pPlace);
    // The group at a place: the main group of 1/-/-, the middle group of
    // 1/2/-, the sub group of 1/2/3; nullopt when the project has none.
    std::optional<TStoredGroup> Group(int32_t lProjectId, const TGroupAddressText& place);
    // The middle groups of a main group, by number.
    std::vector<TStoredGroup> MiddleGroups(int32_t lMainGroupId);
    // Every link to an address inside pPlace (null: the whole project), in
    // address order, then device, object number and link id.
    std::vector<TStoredUse> Uses(int32_t lProjectId, const TGroupAddressText* pPlace);
    // The project's devices and device objects (named after their
    // communication object) whose name bWanted takes, in device and object
    // order (the others are never kept).
    std::vector<TStoredNamed> DevicesAndObjects(int32_t lProjectId,
                                                const std::function<bool(const std::string&)>& bWanted);
    // Every main and middle group of the project, main groups first.
    std::vector<TStoredGroup> MainAndMiddleGroups(int32_t lProjectId);

    // ---- changes ----------------------------------------------------------
    // One row of that level's table; the parent is a project, main or middle
    // group id as the level needs.
    void Make(const TStoredGroup& group);
    void Rename(TGroupLevel level, int32_t lId, const std::string& strName);
    // The group goes under lParentId with lNumber; what it holds follows.
    void Move(TGroupLevel level, int32_t lId, int32_t lParentId, int lNumber);
    // What the group lId holds joins lIntoId, a group of the same level
    // (Main or Middle), and lId goes: a middle group's addresses, or a main
    // group's middle groups (those whose number lIntoId has give it their
    // addresses). The caller has checked that no address collides.
    void Merge(TGroupLevel level, int32_t lId, int32_t lIntoId);
    // Removes every link to the addresses the group holds (Sub: the address).
    void Unlink(TGroupLevel level, int32_t lId);
    // Removes the group with everything it holds; its links must be gone.
    void Delete(TGroupLevel level, int32_t lId);

private:
    void EachSubGroupWithin(int32_t lProjectId, const TGroupAddressText* pPlace, bool bNames,
                            const std::function<void(const TStoredAddress&)>& take);

    TSqliteDatabase& Db;
};

#endif
