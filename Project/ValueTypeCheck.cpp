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

} // namespace

TValueTypeCheck::TValueTypeCheck(TGrpAddrForm form) : Form(form) {}

TValueTypeCheck::TValueTypeCheck(const nlohmann::ordered_json& document, TGrpAddrForm form) : Form(form)
{
    for (const TDocument& main : document.at("groups"))
        for (const TDocument& middle : main.at("middles"))
            for (const TDocument& sub : middle.at("subs"))
                AddAddress(sub.at("id").get<int32_t>(),
                           GrpAddrCompose(main.at("number").get<uint16_t>(), middle.at("number").get<uint16_t>(),
                                          sub.at("number").get<uint16_t>()),
                           sub.at("name").get<std::string>(), TypeOf(sub));
    for (const TDocument& object : document.at("commObjects"))
        AddCommObject(object.at("id").get<int32_t>(), object.at("name").get<std::string>(), TypeOf(object),
                      object.value("sizeBits", 0));
    for (const TDocument& device : document.at("devices")) {
        AddDevice(device.at("id").get<int32_t>(), device.at("name").get<std::string>());
        for (const TDocument& object : device.at("objects"))
            for (const TDocument& link : object.at("links"))
                AddLink(object.at("id").get<int32_t>(), object.at("number").get<int64_t>(),
                        object.at("commObject").get<int32_t>(), link.at("subgroup").get<int32_t>());
    }
}

void TValueTypeCheck::AddAddress(int32_t lId, uint16_t wValue, const std::string& strName,
                                 const std::optional<TValueType>& type)
{
    AddressById.emplace(lId, Addresses.size());
    Addresses.push_back({lId, wValue, strName, type, {}});
}

void TValueTypeCheck::AddCommObject(int32_t lId, const std::string& strName, const std::optional<TValueType>& type,
                                    int64_t lStoredSizeBits)
{
    TCommObject comm{strName, type, std::nullopt};
    comm.SizeBits = lStoredSizeBits > 0 ? std::optional<int>(static_cast<int>(lStoredSizeBits))
                    : comm.Type          ? comm.Type->SizeBits()
                                         : std::nullopt;
    CommObjects[lId] = comm;
}

void TValueTypeCheck::AddDevice(int32_t lId, const std::string& strName)
{
    Devices.push_back({lId, strName});
}

void TValueTypeCheck::AddLink(int32_t lDeviceObjectId, int64_t lNumber, int32_t lCommObjectId, int32_t lSubGroupId)
{
    const auto comm = CommObjects.find(lCommObjectId);
    const auto address = AddressById.find(lSubGroupId);
    if (comm == CommObjects.end() || address == AddressById.end() || Devices.empty())
        return;
    Addresses[address->second].Objects.push_back(
        {static_cast<uint32_t>(Devices.size() - 1), lDeviceObjectId, lNumber, &comm->second});
}

std::string TValueTypeCheck::Label(const TLinkedObject& object) const
{
    const TDevice& device = Devices[object.uDevice];
    std::string strLabel = "device " + std::to_string(device.lId) + " " + Quoted(device.strName) + " object " +
                           std::to_string(object.lNumber) + " " + Quoted(object.pCommObject->strName) + " (" +
                           TypeText(object.pCommObject->Type);
    if (object.pCommObject->SizeBits)
        strLabel += ", " + BitsText(*object.pCommObject->SizeBits);
    return strLabel + ")";
}

std::string TValueTypeCheck::Element(const TAddress& address) const
{
    return "group address " + GrpAddrText(address.wValue, Form) + " " + Quoted(address.strName) + " (id " +
           std::to_string(address.lId) + ")";
}

std::vector<int> TValueTypeCheck::TAddress::Sizes() const
{
    std::set<int> sizes;
    for (const TLinkedObject& object : Objects)
        if (object.pCommObject->SizeBits)
            sizes.insert(*object.pCommObject->SizeBits);
    return std::vector<int>(sizes.begin(), sizes.end());
}

TFinding TValueTypeCheck::FindingOf(const char* szKind, const TAddress& address, const std::string& strText) const
{
    TFinding finding{szKind,
                     Element(address),
                     strText,
                     {{TRole::GroupAddress, address.lId, address.strName, GrpAddrText(address.wValue, Form),
                       address.wValue, std::nullopt}}};
    for (const TLinkedObject& object : address.Objects) {
        const TDevice& device = Devices[object.uDevice];
        finding.Refs.push_back({TRole::Device, device.lId, device.strName, "", std::nullopt, std::nullopt});
        finding.Refs.push_back({TRole::DeviceObject, object.lDeviceObjectId, object.pCommObject->strName, "",
                                std::nullopt, object.lNumber});
    }
    return finding;
}

void TValueTypeCheck::FindObjectSizeMismatches(const TVisit& visit) const
{
    for (const TAddress& address : Addresses) {
        if (address.Sizes().size() < 2)
            continue;
        std::string strObjects;
        for (const TLinkedObject& object : address.Objects)
            strObjects += (strObjects.empty() ? "" : ", ") + Label(object);
        visit(FindingOf(szObjectSizeMismatch, address, "its linked objects differ in size: " + strObjects));
    }
}

void TValueTypeCheck::FindAddressTypeSizes(const TVisit& visit) const
{
    for (const TAddress& address : Addresses) {
        const std::vector<int> sizes = address.Sizes();
        const std::optional<int> own = address.Type ? address.Type->SizeBits() : std::nullopt;
        if (sizes.size() != 1 || !own || *own == sizes.front())
            continue;
        visit(FindingOf(szAddressTypeSize, address,
                        "its value type " + address.Type->ToString() + " has " + BitsText(*own) +
                            ", its linked objects " + BitsText(sizes.front())));
    }
}

void TValueTypeCheck::FindMixedTypes(const TVisit& visit) const
{
    for (const TAddress& address : Addresses) {
        if (address.Sizes().size() != 1)
            continue;
        std::vector<std::string> types;
        for (const TLinkedObject& object : address.Objects) {
            const TCommObject& comm = *object.pCommObject;
            if (comm.Type && comm.SizeBits &&
                std::find(types.begin(), types.end(), comm.Type->ToString()) == types.end())
                types.push_back(comm.Type->ToString());
        }
        if (types.size() < 2)
            continue;
        std::string strTypes;
        for (const std::string& strType : types)
            strTypes += (strTypes.empty() ? "" : ", ") + strType;
        visit(FindingOf(szMixedTypes, address,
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
        const std::optional<TValueType>& first = address.Objects.front().pCommObject->Type;
        const bool bAgree =
            first && std::all_of(address.Objects.begin(), address.Objects.end(),
                                 [&](const TLinkedObject& object) { return object.pCommObject->Type == first; });
        if (bAgree)
            fills.push_back({address.lId, Element(address), *first, address.Objects.size()});
    }
    return fills;
}

size_t TValueTypeCheck::Apply(TSqliteDatabase& db, const std::vector<TFill>& fills)
{
    TSqliteTransaction transaction(db);
    size_t nStored = 0;
    for (const TFill& fill : fills) {
        TSqliteStatement update(db, "UPDATE sub_groups SET value_type_main = ?2, value_type_sub = ?3 "
                                    "WHERE id = ?1 AND value_type_main IS NULL");
        update.Bind(1, fill.lSubGroupId).Bind(2, fill.Type.lMain);
        if (fill.Type.Sub)
            update.Bind(3, *fill.Type.Sub);
        update.Run();
        nStored += static_cast<size_t>(db.Changes());
    }
    transaction.Commit();
    return nStored;
}
