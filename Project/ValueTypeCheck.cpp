/*
 * Checks whether the value types and sizes of group addresses fit the communication objects linked
 * to them, and proposes types for addresses that have none. The constructor joins the definitions,
 * devices and groups of the JSON document into one list of addresses, each with its linked
 * objects; the Find methods and Fills only read that list. Apply works on the database alone and
 * stores the fills the caller hands it, so a caller can show or select them first.
 */
#include "ValueTypeCheck.h"

#include <algorithm>
#include <set>

#include "SqliteStatement.h"
#include "SqliteTransaction.h"

const char* const TValueTypeCheck::szObjectSizeMismatch = "object-size-mismatch";
const char* const TValueTypeCheck::szAddressTypeSize = "address-type-size";
const char* const TValueTypeCheck::szMixedTypes = "mixed-value-types";

namespace {

using TDocument = nlohmann::ordered_json;
using TRole = TFindingRef::TRole;

std::optional<TValueType> TypeOf(const TDocument& element)
{
    const auto found = element.find("valueType");
    return found == element.end() ? std::nullopt : TValueType::Parse(found->get<std::string>());
}

std::string Quoted(const std::string& strText)
{
    return "'" + strText + "'";
}

std::string BitsText(int lBits)
{
    return std::to_string(lBits) + (lBits == 1 ? " bit" : " bits");
}

std::string TypeText(const std::optional<TValueType>& type)
{
    return type ? type->ToString() : "no value type";
}

struct TCommObject {
    std::string strName;
    std::optional<TValueType> Type;
    std::optional<int> SizeBits;
};

} // namespace

std::string TValueTypeCheck::TLinkedObject::Label() const
{
    std::string strLabel = "device " + std::to_string(Device.lId) + " " + Quoted(Device.strName) + " object " +
                           std::to_string(Object.lNumber.value_or(0)) + " " + Quoted(Object.strName) + " (" +
                           TypeText(Type);
    if (SizeBits)
        strLabel += ", " + BitsText(*SizeBits);
    return strLabel + ")";
}

std::string TValueTypeCheck::TAddress::Element() const
{
    return "group address " + Ref.strAddress + " " + Quoted(Ref.strName) + " (id " + std::to_string(Ref.lId) + ")";
}

// The set drops repeats and sorts: objects of 8, 1, 8 and unknown size give {1, 8}. Objects
// without a known size do not count, so the result can be empty although objects are linked.
std::vector<int> TValueTypeCheck::TAddress::Sizes() const
{
    std::set<int> sizes;
    for (const TLinkedObject& object : Objects)
        if (object.SizeBits)
            sizes.insert(*object.SizeBits);
    return std::vector<int>(sizes.begin(), sizes.end());
}

TValueTypeCheck::TValueTypeCheck(const nlohmann::ordered_json& document, TGrpAddrForm form)
{
    // Definitions are collected first because a device object names its definition only by id, and
    // its name, value type and size come from there.
    std::map<int32_t, TCommObject> commObjects;
    for (const TDocument& object : document.at("commObjects")) {
        TCommObject comm{object.at("name").get<std::string>(), TypeOf(object), std::nullopt};
        const int lStored = object.value("sizeBits", 0);
        // A stored size above 0 wins over the type's own. A missing or 0 sizeBits falls back to
        // the type, so 0 with an 8 bit type gives 8; without a type the size stays unknown.
        comm.SizeBits = lStored > 0 ? std::optional<int>(lStored) : comm.Type ? comm.Type->SizeBits() : std::nullopt;
        commObjects[object.at("id").get<int32_t>()] = comm;
    }
    std::map<int32_t, std::vector<TLinkedObject>> bySubGroup;
    for (const TDocument& device : document.at("devices")) {
        const TFindingRef deviceRef{TRole::Device, device.at("id").get<int32_t>(), device.at("name").get<std::string>(),
                                    "", std::nullopt, std::nullopt};
        for (const TDocument& object : device.at("objects")) {
            const auto comm = commObjects.find(object.at("commObject").get<int32_t>());
            // An object whose definition is not in the document is left out with its links, so it
            // neither counts for a size nor blocks a fill.
            if (comm == commObjects.end())
                continue;
            const TFindingRef objectRef{TRole::DeviceObject, object.at("id").get<int32_t>(), comm->second.strName, "",
                                        std::nullopt, object.at("number").get<int64_t>()};
            for (const TDocument& link : object.at("links"))
                bySubGroup[link.at("subgroup").get<int32_t>()].push_back(
                    {deviceRef, objectRef, comm->second.Type, comm->second.SizeBits});
        }
    }
    for (const TDocument& main : document.at("groups"))
        for (const TDocument& middle : main.at("middles"))
            for (const TDocument& sub : middle.at("subs")) {
                const uint16_t wValue =
                    GrpAddrCompose(main.at("number").get<uint16_t>(), middle.at("number").get<uint16_t>(),
                                   sub.at("number").get<uint16_t>());
                const int32_t lId = sub.at("id").get<int32_t>();
                // operator[] gives an empty list for an address nothing links to. The address is
                // still kept, and the checks and Fills pass over it because it has no sizes and no
                // objects.
                TAddress address{{TRole::GroupAddress, lId, sub.at("name").get<std::string>(),
                                  GrpAddrText(wValue, form), wValue, std::nullopt},
                                 TypeOf(sub),
                                 bySubGroup[lId]};
                Addresses.push_back(std::move(address));
            }
}

// Refs starts with the address, followed by a device and object pair for each link: two linked
// objects give five references.
TFinding TValueTypeCheck::FindingOf(const char* szKind, const TAddress& address, const std::string& strText) const
{
    TFinding finding{szKind, address.Element(), strText, {address.Ref}};
    for (const TLinkedObject& object : address.Objects) {
        finding.Refs.push_back(object.Device);
        finding.Refs.push_back(object.Object);
    }
    return finding;
}

void TValueTypeCheck::FindObjectSizeMismatches(std::vector<TFinding>& findings) const
{
    for (const TAddress& address : Addresses) {
        if (address.Sizes().size() < 2)
            continue;
        std::string strObjects;
        for (const TLinkedObject& object : address.Objects)
            strObjects += (strObjects.empty() ? "" : ", ") + object.Label();
        findings.push_back(FindingOf(szObjectSizeMismatch, address, "its linked objects differ in size: " + strObjects));
    }
}

void TValueTypeCheck::FindAddressTypeSizes(std::vector<TFinding>& findings) const
{
    for (const TAddress& address : Addresses) {
        const std::vector<int> sizes = address.Sizes();
        const std::optional<int> own = address.Type ? address.Type->SizeBits() : std::nullopt;
        // With two or more sizes the address already falls under FindObjectSizeMismatches, and
        // with none there is nothing to compare.
        if (sizes.size() != 1 || !own || *own == sizes.front())
            continue;
        findings.push_back(FindingOf(szAddressTypeSize, address,
                                     "its value type " + address.Type->ToString() + " has " + BitsText(*own) +
                                         ", its linked objects " + BitsText(sizes.front())));
    }
}

void TValueTypeCheck::FindMixedTypes(std::vector<TFinding>& notes) const
{
    for (const TAddress& address : Addresses) {
        if (address.Sizes().size() != 1)
            continue;
        std::vector<std::string> types;
        // Objects of unknown size are skipped, as the message states one size for the types
        // listed. Types stay in the order first met, without repeats.
        for (const TLinkedObject& object : address.Objects)
            if (object.Type && object.SizeBits &&
                std::find(types.begin(), types.end(), object.Type->ToString()) == types.end())
                types.push_back(object.Type->ToString());
        if (types.size() < 2)
            continue;
        std::string strTypes;
        for (const std::string& strType : types)
            strTypes += (strTypes.empty() ? "" : ", ") + strType;
        notes.push_back(FindingOf(szMixedTypes, address,
                                  "its linked objects are of one size (" + BitsText(address.Sizes().front()) +
                                      ") but of different value types: " + strTypes));
    }
}

std::vector<TValueTypeCheck::TFill> TValueTypeCheck::Fills() const
{
    std::vector<TFill> fills;
    for (const TAddress& address : Addresses) {
        if (address.Type || address.Objects.empty())
            continue;
        const std::optional<TValueType>& first = address.Objects.front().Type;
        // The first object must have a type, and another object with a different type or none
        // makes the comparison fail: types A, A and none give no fill.
        const bool bAgree = first && std::all_of(address.Objects.begin(), address.Objects.end(),
                                                 [&](const TLinkedObject& object) { return object.Type == first; });
        if (bAgree)
            fills.push_back({address.Ref.lId, address.Element(), *first, address.Objects.size()});
    }
    return fills;
}

size_t TValueTypeCheck::Apply(TSqliteDatabase& db, const std::vector<TFill>& fills)
{
    TSqliteTransaction transaction(db);
    size_t nStored = 0;
    for (const TFill& fill : fills) {
        // IS NULL keeps a type that the group has been given since the document was read; the
        // update then changes no row and adds 0 to nStored.
        TSqliteStatement update(db, "UPDATE sub_groups SET value_type_main = ?2, value_type_sub = ?3 "
                                    "WHERE id = ?1 AND value_type_main IS NULL");
        update.Bind(1, fill.lSubGroupId).Bind(2, fill.Type.lMain);
        // Left unbound, ?3 is NULL in SQLite. The statement is made anew for each fill, so no sub
        // type of an earlier one carries over.
        if (fill.Type.Sub)
            update.Bind(3, *fill.Type.Sub);
        update.Run();
        nStored += static_cast<size_t>(db.Changes());
    }
    // The fills take effect together here; an update that throws leaves before this point, and
    // none of them is kept.
    transaction.Commit();
    return nStored;
}
