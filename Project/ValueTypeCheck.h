// TValueTypeCheck: the value types of a project's group addresses beside
// those of the communication objects linked to them.
//
// An object's size in bits is its communication object's stored size, else
// the size of its value type's main number (TValueType::SizeBits); an object
// of unknown size is left out of every comparison. Read from the project's
// rows as its export reads them, or filled by the project check's own reads
// (TProjectCheck). Findings:
//   object-size-mismatch     a group address whose linked objects differ in
//                            size (a 1-bit switch and a 2-byte temperature)
//   address-type-size        a group address whose own type differs in size
//                            from its objects' (which agree)
// and notes (not findings): a group address whose objects are of one size
// but of different value types (1.001 and 1.008). Fills: a group address
// without a type whose linked objects all have one and the same type may
// take it (check --fill-types). Everything in tree order. Value types are
// taken as the export writes them: a stored one its text cannot carry (main
// number 0) is none.
#ifndef VARNOK_PROJECT_VALUETYPECHECK_H
#define VARNOK_PROJECT_VALUETYPECHECK_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "GroupAddressLayout.h"
#include "ProjectCheck.h"
#include "ValueType.h"

class TSqliteDatabase;
class TSqliteHost;

class TValueTypeCheck {
public:
    static const char* const szObjectSizeMismatch;
    static const char* const szAddressTypeSize;
    static const char* const szMixedTypes; // the notes' kind

    using TVisit = std::function<void(const TFinding&)>;

    // Empty, to be filled by the Add functions in the export's order: the
    // group addresses in tree order, the communication objects, then each
    // device with the links of its objects. It keeps a few facts per
    // address, not its links: the objects of the addresses with a finding or
    // a note are read once all is added (ReadListedObjects).
    explicit TValueTypeCheck(TGrpAddrForm form);
    // Filled from project lProjectId's rows, read one at a time as its
    // export reads them (ExportProjectDocument), so that neither the export
    // nor a device's objects are held; with the export's failures, in its
    // words: THostError for a damaged file (the whole file is checked
    // first), an unknown project, a text that is not UTF-8 or a database
    // failure.
    TValueTypeCheck(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form);

    void AddAddress(int32_t lId, uint16_t wValue, const std::string& strName, const std::optional<TValueType>& type);
    // lStoredSizeBits: the stored size, 0 or less where none is stored.
    void AddCommObject(int32_t lId, const std::string& strName, const std::optional<TValueType>& type,
                       int64_t lStoredSizeBits);
    void AddDevice(int32_t lId, const std::string& strName);
    // A link of an object (of communication object lCommObjectId) of the
    // device added last; left out when its communication object is unknown
    // (the device cannot be read then, a finding of its own) or the sub
    // group is no group address.
    void AddLink(int32_t lCommObjectId, int32_t lSubGroupId);
    // Reads the linked objects of each address with a finding or a note, as
    // the Add functions would have given them. THostError on a database
    // failure.
    void ReadListedObjects(TSqliteDatabase& db, int32_t lProjectId);

    void FindObjectSizeMismatches(const TVisit& visit) const;
    void FindAddressTypeSizes(const TVisit& visit) const;
    void FindMixedTypes(const TVisit& visit) const;

    struct TFill {
        int32_t lSubGroupId;
        std::string strElement; // "group address 1/0/1 'Hall' (id 1101)"
        TValueType Type;
        size_t nObjects;
    };
    std::vector<TFill> Fills() const;
    // Stores the fills in one transaction; an address that has a type by
    // now keeps it. The number stored. THostError on a database failure.
    static size_t Apply(TSqliteDatabase& db, const std::vector<TFill>& fills);

private:
    // Held compactly, a few numbers per link: the names live once in
    // Devices and CommObjects.
    struct TCommObject {
        std::string strName;
        std::optional<TValueType> Type;
        std::optional<int> SizeBits;
    };
    struct TDevice {
        int32_t lId;
        std::string strName;
    };
    struct TLinkedObject {
        uint32_t uDevice; // index into Devices
        int32_t lDeviceObjectId;
        int64_t lNumber;
        const TCommObject* pCommObject;
    };
    struct TAddress {
        int32_t lId;
        uint16_t wValue;
        std::string strName;
        std::optional<TValueType> Type;
        // Of the objects of known size: the smallest size, whether there are
        // others, and of those with a type: the first type, whether there
        // are others.
        std::optional<int> MinSize;
        bool bSizes = false;
        std::optional<TValueType> FirstType;
        bool bTypes = false;
        // Of all its linked objects (of unknown size too): how many, the
        // type of the first, and whether one has another type or none.
        size_t nLinked = 0;
        std::optional<TValueType> LinkedType;
        bool bLinkedTypesDiffer = false;
        std::vector<TLinkedObject> Objects; // read for a finding or note
        void Count(const TCommObject& comm);
        // Whether the objects are of one size, of two or more.
        bool OneSize() const { return MinSize && !bSizes; }
        bool SizesDiffer() const { return bSizes; }
        bool TypeDiffersInSize() const;
        bool TypesMixed() const { return OneSize() && bTypes; }
    };
    void AddObject(TAddress& address, int32_t lDeviceObjectId, int64_t lNumber, const TCommObject& comm);
    std::string Element(const TAddress& address) const;
    std::string Label(const TLinkedObject& object) const; // "device 1 'Actuator' object 0 'switch' (DPST-1-1, 1 bit)"
    TFinding FindingOf(const char* szKind, const TAddress& address, const std::string& strText) const;

    TGrpAddrForm Form;
    std::vector<TAddress> Addresses; // tree order
    std::unordered_map<int32_t, size_t> AddressById;
    std::map<int32_t, TCommObject> CommObjects; // node-based: the links point into it
    std::vector<TDevice> Devices;
    std::unordered_map<int32_t, uint32_t> DeviceById; // index into Devices
};

#endif
