// TProjectModel: one project held in memory as plain values, the way the
// project database keeps it (docs/project-database.md), for comparing two
// projects and for building the state a change set leads to.
//
// Rows are keyed by their ids (links by device object and sub group, as the
// schema's unique key has it); the parent of each row is its parent's id.
// Every row compares by value; two models are equal when every table is.
#ifndef VARNOKEXT_PROJECT_PROJECTMODEL_H
#define VARNOKEXT_PROJECT_PROJECTMODEL_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "GroupAddressDetails.h"
#include "GroupAddressLayout.h"
#include "GroupAddressText.h"
#include "ValueType.h"

struct TMainGroupRow {
    int lNumber = 0;
    std::string strName;
    std::string strDescription;
    bool operator==(const TMainGroupRow& other) const
    {
        return std::tie(lNumber, strName, strDescription) == std::tie(other.lNumber, other.strName, other.strDescription);
    }
};

struct TMiddleGroupRow {
    int32_t lMainGroupId = 0;
    int lNumber = 0;
    std::string strName;
    std::string strDescription;
    bool operator==(const TMiddleGroupRow& other) const
    {
        return std::tie(lMainGroupId, lNumber, strName, strDescription) ==
               std::tie(other.lMainGroupId, other.lNumber, other.strName, other.strDescription);
    }
};

struct TSubGroupRow {
    int32_t lMiddleGroupId = 0;
    int lNumber = 0;
    std::string strName;
    TGroupAddressDetails Details;
    bool operator==(const TSubGroupRow& other) const
    {
        return std::tie(lMiddleGroupId, lNumber, strName, Details) ==
               std::tie(other.lMiddleGroupId, other.lNumber, other.strName, other.Details);
    }
};

struct TParameterRow {
    int lNumber = 0;
    std::string strName;
    int32_t lCommObjectKey = 0;
    bool operator==(const TParameterRow& other) const
    {
        return std::tie(lNumber, strName, lCommObjectKey) == std::tie(other.lNumber, other.strName, other.lCommObjectKey);
    }
};

struct TCommObjectRow {
    int32_t lKey = 0;
    int32_t lParameterValue = 0;
    int lNumber = 0;
    std::string strName;
    std::optional<TValueType> ValueType;
    std::optional<int> SizeBits;
    bool operator==(const TCommObjectRow& other) const
    {
        return std::tie(lKey, lParameterValue, lNumber, strName, ValueType, SizeBits) ==
               std::tie(other.lKey, other.lParameterValue, other.lNumber, other.strName, other.ValueType,
                        other.SizeBits);
    }
};

struct TDeviceRow {
    std::string strName;
    bool operator==(const TDeviceRow& other) const { return strName == other.strName; }
};

struct TDeviceParameterRow {
    int32_t lDeviceId = 0;
    int32_t lParameterId = 0;
    int32_t lValue = 0;
    std::string strText;
    bool operator==(const TDeviceParameterRow& other) const
    {
        return std::tie(lDeviceId, lParameterId, lValue, strText) ==
               std::tie(other.lDeviceId, other.lParameterId, other.lValue, other.strText);
    }
};

struct TDeviceObjectRow {
    int32_t lDeviceId = 0;
    int32_t lCommObjectId = 0;
    int lNumber = 0;
    int lFlag = 1;
    bool operator==(const TDeviceObjectRow& other) const
    {
        return std::tie(lDeviceId, lCommObjectId, lNumber, lFlag) ==
               std::tie(other.lDeviceId, other.lCommObjectId, other.lNumber, other.lFlag);
    }
};

// A link's key: (device object id, sub group id).
using TLinkKey = std::pair<int32_t, int32_t>;

struct TLinkRow {
    int lFlag = 0;
    // Its row id (0: not known), which orders an object's links as they were
    // stored; no part of what the link is, so not compared.
    int32_t lId = 0;
    bool operator==(const TLinkRow& other) const { return lFlag == other.lFlag; }
};

struct TProjectModel {
    int32_t lProjectId = 0;
    std::string strName;
    // The address form the project is kept in (its stored form); nullopt
    // when the source does not say.
    std::optional<TGrpAddrForm> Form;

    std::map<int32_t, TMainGroupRow> MainGroups;
    std::map<int32_t, TMiddleGroupRow> MiddleGroups;
    std::map<int32_t, TSubGroupRow> SubGroups;
    std::map<int32_t, TParameterRow> Parameters;
    std::map<int32_t, TCommObjectRow> CommObjects;
    std::map<int32_t, TDeviceRow> Devices;
    std::map<int32_t, TDeviceParameterRow> DeviceParameters;
    std::map<int32_t, TDeviceObjectRow> DeviceObjects;
    std::map<TLinkKey, TLinkRow> Links;

    // Same content (ids, names, values); the address form is not content.
    bool SameContent(const TProjectModel& other) const;

    // The full address of a sub group, the range of a middle or main group;
    // nullopt when the row or one of its parents is not in the model.
    std::optional<TGroupAddressText> AddressOfSub(int32_t lSubGroupId) const;
    std::optional<TGroupAddressText> RangeOfMiddle(int32_t lMiddleGroupId) const;
    std::optional<TGroupAddressText> RangeOfMain(int32_t lMainGroupId) const;
};

#endif
