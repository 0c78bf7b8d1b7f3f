// TValueTypeCheck: the value types of a project's group addresses beside
// those of the communication objects linked to them.
//
// An object's size in bits is its communication object's stored size, else
// the size of its value type's main number (TValueType::SizeBits); an object
// of unknown size is left out of every comparison. Read from the project's
// export (ExportProjectDocument, three-level). Findings:
//   object-size-mismatch     a group address whose linked objects differ in
//                            size (a 1-bit switch and a 2-byte temperature)
//   address-type-size        a group address whose own type differs in size
//                            from its objects' (which agree)
// and notes (not findings): a group address whose objects are of one size
// but of different value types (1.001 and 1.008). Fills: a group address
// without a type whose linked objects all have one and the same type may
// take it (check --fill-types). Everything in tree order.
#ifndef VARNOK_PROJECT_VALUETYPECHECK_H
#define VARNOK_PROJECT_VALUETYPECHECK_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GroupAddressLayout.h"
#include "ProjectCheck.h"
#include "ValueType.h"

class TSqliteDatabase;

class TValueTypeCheck {
public:
    static const char* const szObjectSizeMismatch;
    static const char* const szAddressTypeSize;
    static const char* const szMixedTypes; // the notes' kind

    TValueTypeCheck(const nlohmann::ordered_json& document, TGrpAddrForm form);

    void FindObjectSizeMismatches(std::vector<TFinding>& findings) const;
    void FindAddressTypeSizes(std::vector<TFinding>& findings) const;
    void FindMixedTypes(std::vector<TFinding>& notes) const;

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
    struct TLinkedObject {
        TFindingRef Device, Object;
        std::optional<TValueType> Type;
        std::optional<int> SizeBits;
        std::string Label() const; // "device 1 'Actuator' object 0 'switch' (DPST-1-1, 1 bit)"
    };
    struct TAddress {
        TFindingRef Ref;
        std::optional<TValueType> Type;
        std::vector<TLinkedObject> Objects;
        std::string Element() const;
        // The sizes of the objects of known size, each once, smallest first.
        std::vector<int> Sizes() const;
    };
    TFinding FindingOf(const char* szKind, const TAddress& address, const std::string& strText) const;

    std::vector<TAddress> Addresses; // tree order
};

#endif
