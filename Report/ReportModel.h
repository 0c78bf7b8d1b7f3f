// TReportModel: everything a project report shows, as plain values.
//
// TReportReader fills it from the project layer; THtmlReportWriter turns it
// into the page. Devices are referred to by their index in Devices, objects
// by their index in their device's Objects, so an address's users cost two
// numbers each. Value types and descriptions are empty where the database
// keeps none.
#ifndef VARNOK_REPORT_REPORTMODEL_H
#define VARNOK_REPORT_REPORTMODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GroupAddressLayout.h"

struct TReportUser {
    uint32_t uDevice; // index into TReportModel::Devices
    uint32_t uObject; // index into that device's Objects
    uint16_t wLinkFlag; // non-zero: the object sends on the address; 0: it listens
};

struct TReportAddress {
    int32_t lId; // the sub group's id
    uint16_t wGrpAddr;
    std::string strName;
    std::string strValueType;
    std::string strDescription;
    std::vector<TReportUser> Users;
};

struct TReportMiddleGroup {
    int32_t lId;
    int32_t lNumber;
    std::string strName;
    std::vector<TReportAddress> Addresses;
};

struct TReportMainGroup {
    int32_t lId;
    int32_t lNumber;
    std::string strName;
    std::vector<TReportMiddleGroup> MiddleGroups;
};

struct TReportLink {
    uint16_t wGrpAddr;
    uint16_t wLinkFlag;
};

struct TReportObject {
    int32_t lDeviceObjectId;
    unsigned uNumber;
    std::string strName;
    std::vector<TReportLink> Links;
};

struct TReportGroupAddressRow {
    unsigned uGroupNumber;
    uint16_t wGrpAddr;
    std::string strName;
};

struct TReportAssociationRow {
    unsigned uGroupNumber;
    unsigned uObjectNumber;
    bool bKnownGroup; // the group number names an entry of the group address table
    uint16_t wGrpAddr;
    std::string strGroupAddressName;
    std::string strObjectName;
};

struct TReportParameter {
    int32_t lNumber;
    std::string strName;
    int32_t lValue;
    std::string strText;
    std::string strObjects; // the objects that apply for the value, "-" for none
};

struct TReportDevice {
    int32_t lId;
    std::string strName;
    std::string strFailure; // why its tables could not be computed; empty when they were
    std::string strAssociationFailure; // why it has no association table (its group address table it has)
    std::vector<TReportGroupAddressRow> GroupAddresses;
    std::vector<TReportAssociationRow> Associations;
    std::vector<TReportObject> Objects;
    std::vector<TReportParameter> Parameters;
    std::string strParameterFailure; // why its parameters could not be read
};

struct TReportFinding {
    std::string strKind;
    std::string strElement;
    std::string strText;
    std::string strTarget; // the id of the element's place in the page; empty when the page does not show it
};

struct TReportModel {
    int32_t lProjectId = 0;
    std::string strProjectName;
    TGrpAddrForm Form = TGrpAddrForm::ThreeLevel;
    std::vector<TReportMainGroup> MainGroups;
    std::vector<TReportDevice> Devices;
    std::vector<TReportFinding> Findings;
    std::map<std::string, std::string> KindWords; // a finding kind -> the check's words for many ("unused group addresses")
    std::string strFindingCounts; // "243 unused group addresses", as check sums them up

    size_t AddressCount() const;
};

#endif
