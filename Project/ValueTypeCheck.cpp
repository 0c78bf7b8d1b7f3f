#include "ValueTypeCheck.h"

#include <algorithm>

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

TValueTypeCheck::TValueTypeCheck(TGrpAddrForm form) : Form(form), bKeepLinks(false) {}

TValueTypeCheck::TValueTypeCheck(const nlohmann::ordered_json& document, TGrpAddrForm form)
    : Form(form),
      bKeepLinks(true)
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
    Addresses.push_back({lId, wValue, strName, type, std::nullopt, false, std::nullopt, false, {}});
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
    DeviceById.emplace(lId, static_cast<uint32_t>(Devices.size()));
    Devices.push_back({lId, strName});
}

void TValueTypeCheck::AddLink(int32_t lDeviceObjectId, int64_t lNumber, int32_t lCommObjectId, int32_t lSubGroupId)
{
    const auto comm = CommObjects.find(lCommObjectId);
    const auto address = AddressById.find(lSubGroupId);
    if (comm == CommObjects.end() || address == AddressById.end() || Devices.empty())
        return;
    TAddress& linked = Addresses[address->second];
    linked.Count(comm->second);
    if (bKeepLinks)
        linked.Objects.push_back({static_cast<uint32_t>(Devices.size() - 1), lDeviceObjectId, lNumber, &comm->second});
}

void TValueTypeCheck::TAddress::Count(const TCommObject& comm)
{
    if (!comm.SizeBits)
        return;
    if (MinSize && *MinSize != *comm.SizeBits)
        bSizes = true;
    MinSize = MinSize ? std::min(*MinSize, *comm.SizeBits) : *comm.SizeBits;
    if (!comm.Type)
        return;
    if (FirstType && !(*FirstType == *comm.Type))
        bTypes = true;
    if (!FirstType)
        FirstType = comm.Type;
}

bool TValueTypeCheck::TAddress::TypeDiffersInSize() const
{
    const std::optional<int> own = Type ? Type->SizeBits() : std::nullopt;
    return OneSize() && own && *own != *MinSize;
}

void TValueTypeCheck::ReadListedObjects(TSqliteDatabase& db, int32_t lProjectId)
{
    for (TAddress& address : Addresses) {
        if (!address.SizesDiffer() && !address.TypeDiffersInSize() && !address.TypesMixed())
            continue;
        address.Objects.clear();
        // In the order the export gives them: devices, their objects and
        // the objects' links by id.
        TSqliteStatement links(db, "SELECT o.device_id, o.id, o.number, o.comm_object_id FROM sub_group_links l "
                                   "JOIN device_objects o ON o.id = l.device_object_id "
                                   "JOIN devices d ON d.id = o.device_id "
                                   "WHERE l.sub_group_id = ?1 AND d.project_id = ?2 ORDER BY d.id, o.id, l.id");
        links.Bind(1, address.lId).Bind(2, lProjectId);
        while (links.Step()) {
            const auto device = DeviceById.find(static_cast<int32_t>(links.Int(0)));
            const auto comm = CommObjects.find(static_cast<int32_t>(links.Int(3)));
            if (device != DeviceById.end() && comm != CommObjects.end())
                address.Objects.push_back({device->second, static_cast<int32_t>(links.Int(1)), links.Int(2), &comm->second});
        }
    }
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
        if (!address.SizesDiffer())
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
        if (!address.TypeDiffersInSize())
            continue;
        visit(FindingOf(szAddressTypeSize, address,
                        "its value type " + address.Type->ToString() + " has " + BitsText(*address.Type->SizeBits()) +
                            ", its linked objects " + BitsText(*address.MinSize)));
    }
}

void TValueTypeCheck::FindMixedTypes(const TVisit& visit) const
{
    for (const TAddress& address : Addresses) {
        if (!address.TypesMixed())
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
                        "its linked objects are of one size (" + BitsText(*address.MinSize) +
                            ") but of different value types: " + strTypes));
    }
}

std::vector<TValueTypeCheck::TFill> TValueTypeCheck::Fills() const
{
    std::vector<TFill> fills;
    if (!bKeepLinks)
        return fills;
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
