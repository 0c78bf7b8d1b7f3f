// TProjectCheck: what stands in the way of a project before it goes to the
// building, as findings that each name their element.
//
// From one pass over the project's devices, one device's tables at a time
// (TProjectTables, group address tables only), and one over its full texts,
// as the export reads them. Only what the kinds need is kept meanwhile: a
// few numbers per link, the groups' names, the findings of the kinds that go
// device by device; the other findings are made when they are asked for
// (ForEachFinding), so a project of many devices is never held whole. The
// kinds, in report order (Kinds() lists them with their words; * marks those
// that need the project's devices, which the plan-only selection leaves out):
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
// device that fails is a finding, not a failure. The whole file is checked
// (TSqliteHost::CheckIntegrity) before the texts are read, unless the caller
// says its reads are protected table by table already (the report).
#ifndef VARNOK_PROJECT_PROJECTCHECK_H
#define VARNOK_PROJECT_PROJECTCHECK_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GroupAddressLayout.h"
#include "SqliteHost.h"

class TBoxHolder;
class TDeviceTables;
class TGroupTreeSnapshot;
struct TGroupAddressDetails;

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

    using TVisit = std::function<void(const TFinding&)>;
    // A device with its tables, or null and why they could not be computed.
    using TVisitDevice =
        std::function<void(const TDeviceSummary& device, const TDeviceTables* pTables, const std::string& strFailure)>;

    struct TOptions {
        std::set<std::string> Kinds; // the names of the kinds to look for; empty: every kind
        TGrpAddrForm Form = TGrpAddrForm::ThreeLevel; // how addresses are written
        // Where the caller shows the library's boxes (may be null); the boxes
        // of the reads whose cause is a finding are dropped.
        TBoxHolder* pBoxes = nullptr;
        // Whether each device's association table is read too, where it can
        // be numbered (TDeviceTables::TScope::BothWhereNumbered: a device
        // fails there exactly where the check expects it to).
        bool bAssociationTables = false;
        // Each device's entry as soon as it is read, in device order (may be
        // empty): a caller that shows the tables too reads them only once.
        TVisitDevice VisitDevice;
        // The tree once it is loaded, before the first device (may be empty).
        std::function<void(const TGroupTreeSnapshot& tree)> VisitTree;
        // Each group address's details as the texts are read, in tree order
        // (may be empty): a caller that shows them need not read them again.
        std::function<void(int32_t lSubGroupId, const TGroupAddressDetails& details)> VisitAddressDetails;
        // Whether the group addresses' description and security are read
        // (and named when they are not UTF-8); no other kind reads them.
        bool bAddressDetails = true;
        // Whether the whole file is checked before the texts are read.
        bool bWholeFile = true;
        // Whether a finding of a group address no object sends to names the
        // listening objects too (for a script, check --json), or the address
        // alone (the report, which links each finding to its element).
        bool bListeners = true;
    };

    // Reads the project; the findings then come from ForEachFinding.
    TProjectCheck(TSqliteHost& host, const TProjectSummary& project, const TOptions& options);
    // Reads the project and collects every finding into Findings.
    TProjectCheck(TSqliteHost& host, const TProjectSummary& project, TBoxHolder* pBoxes,
                  const std::set<std::string>& kinds = {}, TGrpAddrForm form = TGrpAddrForm::ThreeLevel);
    ~TProjectCheck();
    TProjectCheck(const TProjectCheck&) = delete;
    TProjectCheck& operator=(const TProjectCheck&) = delete;

    // Calls visit for each finding in report order.
    void ForEachFinding(const TVisit& visit) const;
    // The project's tree as the devices' tables used it.
    const TGroupTreeSnapshot& Tree() const;

    size_t nDevices = 0;
    size_t nGroupAddresses = 0;
    std::vector<TFinding> Findings; // the second constructor's
    // Worth knowing but no finding (kind mixed-value-types), in tree order.
    std::vector<TFinding> Notes;

    // "N kind-label" per kind present in Findings, joined by ", ".
    std::string CountsText() const;

    struct TFacts;

private:
    std::unique_ptr<TFacts> Facts;
};

#endif
