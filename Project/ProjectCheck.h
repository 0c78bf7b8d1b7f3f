// TProjectCheck: what stands in the way of a project before it goes to the
// building, as findings that each name their element.
//
// From one pass over the project (TProjectTables, group address tables only)
// and the project's full texts (ExportProjectJson). The kinds, in report
// order (Kinds() lists them with their words; * marks those that need the
// project's devices, which the plan-only selection leaves out):
//   unreadable-device *       a device whose tables cannot be computed
//   too-many-group-addresses * a device whose objects link more than 255
//                             distinct group addresses (its association table
//                             cannot be numbered)
//   missing-group-address *   a link to a sub group id the project's tree lacks
//   object-number-mismatch *  a device object whose number differs from its
//                             communication object's, which the association
//                             table counts (so a number above 255, cut to the
//                             8-bit field, shows as another: 2041 as 249)
//   unused-group-address *    a group address no device object links
//   no-sending-object *       a group address that objects link only with
//                             link flag 0: they listen to it, none sends to it
//   unlinked-object *         a device object without links
//   object-size-mismatch *    a group address whose linked objects differ in
//                             size (TValueTypeCheck; objects of one size but
//                             different value types are a note instead)
//   address-type-size *       a group address whose own value type differs in
//                             size from its objects'
//   empty-group               a main group without middle groups, or a middle
//                             group without group addresses
//   same-name                 two or more group addresses of one middle group
//                             with the same (non-empty) name
//   cut-name                  a name (or a device parameter's text) longer
//                             than its host record keeps; the finding shows
//                             the record's text
//   name-not-utf8             a name (or text, description) that is not
//                             UTF-8, written by another program; the other
//                             kinds read it with each bad byte as \xFF
// Within a kind: devices in id order, their objects in collection order,
// groups and group addresses in tree order. Addresses are written in the form
// given. THostError and the library's Exception of the reads pass through; a
// device that fails is a finding, not a failure.
#ifndef VARNOK_PROJECT_PROJECTCHECK_H
#define VARNOK_PROJECT_PROJECTCHECK_H

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExportedText.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

class TBoxHolder;
class TProjectTables;

// One element a finding names, for a script to act on.
struct TFindingRef {
    enum class TRole {
        Device,         // lId: the device
        DeviceObject,   // lId: the device object; lNumber: its object number
        GroupAddress,   // lId: the sub group; strAddress, wValue
        MainGroup,      // lId; lNumber: the main group number; strAddress "1"
        MiddleGroup,    // lId; lNumber: the middle group number; strAddress "1/2"
        SubGroupId,     // lId: a sub group id that is no group address of the project
        CommObject,     // lId; lNumber: its object number
        Parameter,      // lId
        DeviceParameter // lId: the device's parameter value
    };
    TRole Role;
    int32_t lId = 0;
    std::string strName;
    std::string strAddress;         // group addresses and groups
    std::optional<uint16_t> wValue; // group addresses: the 16-bit value
    std::optional<int64_t> lNumber;
};

struct TFinding {
    std::string strKind;    // one of the kinds above
    std::string strElement; // "device 5 '1.1.5 Push button'", "group address 1/0/9 'Spare' (id 1009)"
    std::string strText;    // what is wrong with it
    std::vector<TFindingRef> Refs; // what it names, the element's first
};

// A kind of finding with the summary's words for one and for more.
struct TCheckKind {
    const char* szName;
    const char* szOne;
    const char* szMany;
    bool bNeedsDevices;
};

class TProjectCheck {
public:
    // The kinds in report order.
    static const std::vector<TCheckKind>& Kinds();
    // The kind of that name, or null.
    static const TCheckKind* KindNamed(const std::string& strName);

    // Kinds: the names of the kinds to look for (empty: every kind). Form:
    // how addresses are written. pBoxes: where the caller shows the
    // library's boxes (may be null); the boxes of the reads whose cause is a
    // finding are dropped.
    TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes,
                  const std::set<std::string>& kinds = {}, TGrpAddrForm form = TGrpAddrForm::ThreeLevel);
    // The same over tables the caller read: the project's, read through its
    // project device with TScope::GroupAddressTable or BothWhereNumbered
    // (a device fails there exactly where the check expects it to). The
    // export is read without the addresses' details but their value types
    // (no kind reads the others).
    TProjectCheck(TSqliteHost& host, const TProjectSummary& project, const TProjectTables& tables,
                  const std::set<std::string>& kinds = {}, TGrpAddrForm form = TGrpAddrForm::ThreeLevel);

    size_t nDevices = 0;
    size_t nGroupAddresses = 0;
    std::vector<TFinding> Findings;
    // Worth knowing but no finding (kind mixed-value-types), in tree order.
    std::vector<TFinding> Notes;

    // "N kind-label" per kind present, joined by ", ".
    std::string CountsText() const;

private:
    void Find(TSqliteHost& host, const TProjectTables& tables, const nlohmann::ordered_json& document,
              const TInvalidTexts& invalid, const std::set<std::string>& kinds, TGrpAddrForm form);
};

#endif
