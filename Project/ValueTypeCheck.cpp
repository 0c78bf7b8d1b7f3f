#include "ValueTypeCheck.h"

#include <algorithm>

#include "ExportGroupQueries.h"
#include "ExportedText.h"
#include "GroupAddressDetails.h"
#include "HostError.h"
#include "SqliteHost.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "Utf8Text.h"

const char* const TValueTypeCheck::szObjectSizeMismatch = "object-size-mismatch";
const char* const TValueTypeCheck::szAddressTypeSize = "address-type-size";
const char* const TValueTypeCheck::szMixedTypes = "mixed-value-types";

namespace {

using TRole = TFindingRef::TRole;

// The value type as the export writes it and reads it back.
std::optional<TValueType> ExportedType(const std::optional<TValueType>& type)
{
    return type ? TValueType::Parse(type->ToString()) : std::nullopt;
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

// ---- the project's rows as the export reads them: the same rows, and its
// texts checked in its order (ExportedText refuses one that is not UTF-8),
// so that the first it refuses is refused here too

// Main and middle groups by number, each with its group addresses.
void ReadGroups(TSqliteDatabase& db, int32_t lProjectId, TValueTypeCheck& check)
{
    const std::string strMainSql = ExportMainGroupsSql(db);
    const std::string strMiddleSql = ExportMiddleGroupsSql(db);
    const std::string strSubSql = ExportSubGroupsSql(db);
    TSqliteStatement mains(db, strMainSql.c_str());
    mains.Bind(1, lProjectId);
    while (mains.Step()) {
        TSqliteStatement middles(db, strMiddleSql.c_str());
        middles.Bind(1, mains.Int(0));
        while (middles.Step()) {
            ExportedText(middles, 2, "middle group", "name");
            ExportedText(middles, 3, "middle group", "description");
            TSqliteStatement subs(db, strSubSql.c_str());
            subs.Bind(1, middles.Int(0));
            while (subs.Step()) {
                const std::string strName = ExportedText(subs, 2, "sub group", "name");
                const TGroupAddressDetails details = TGroupAddressDetails::FromRow(subs, 3);
                ExportedText(subs, 3, "sub group", "description");
                ExportedText(subs, 6, "sub group", "security");
                const uint16_t wValue = GrpAddrCompose(static_cast<uint16_t>(mains.Int(1)),
                                                       static_cast<uint16_t>(middles.Int(1)),
                                                       static_cast<uint16_t>(subs.Int(1)));
                check.AddAddress(static_cast<int32_t>(subs.Int(0)), wValue, strName, details.ValueType);
            }
        }
        ExportedText(mains, 2, "main group", "name"); // after its middle groups, as the export does
        ExportedText(mains, 3, "main group", "description");
    }
}

void ReadParameters(TSqliteDatabase& db, int32_t lProjectId)
{
    TSqliteStatement parameters(db, "SELECT id, name FROM parameters WHERE project_id = ?1 ORDER BY id");
    parameters.Bind(1, lProjectId);
    while (parameters.Step())
        ExportedText(parameters, 1, "parameter", "name");
}

void ReadCommObjects(TSqliteDatabase& db, int32_t lProjectId, TValueTypeCheck& check)
{
    const std::string strSql = "SELECT c.id, c.name, " + CommObjectTypeColumns(db, "c") +
                               " FROM comm_objects c WHERE c.project_id = ?1 ORDER BY c.id";
    TSqliteStatement objects(db, strSql.c_str());
    objects.Bind(1, lProjectId);
    while (objects.Step())
        check.AddCommObject(static_cast<int32_t>(objects.Int(0)),
                            ExportedText(objects, 1, "communication object", "name"), ValueTypeOfColumns(objects, 2),
                            objects.Int(4));
}

// Each device with its parameters' texts, its name and the links of its
// objects, one device at a time (in any order: only counts are kept).
void ReadDevices(TSqliteDatabase& db, int32_t lProjectId, TValueTypeCheck& check)
{
    TSqliteStatement devices(db, "SELECT id, name FROM devices WHERE project_id = ?1 ORDER BY id");
    devices.Bind(1, lProjectId);
    while (devices.Step()) {
        {
            TSqliteStatement parameters(
                db, "SELECT id, value_string FROM device_parameters WHERE device_id = ?1 ORDER BY id");
            parameters.Bind(1, devices.Int(0));
            while (parameters.Step())
                ExportedText(parameters, 1, "device parameter", "text");
        }
        check.AddDevice(static_cast<int32_t>(devices.Int(0)), ExportedText(devices, 1, "device", "name"));
        TSqliteStatement links(db, "SELECT o.comm_object_id, l.sub_group_id FROM device_objects o "
                                   "JOIN sub_group_links l ON l.device_object_id = o.id WHERE o.device_id = ?1");
        links.Bind(1, devices.Int(0));
        while (links.Step())
            check.AddLink(static_cast<int32_t>(links.Int(0)), static_cast<int32_t>(links.Int(1)));
    }
}

// The project's name, after the checks the export makes first.
std::string ProjectName(TSqliteHost& host, int32_t lProjectId)
{
    host.CheckIntegrity();
    TSqliteStatement project(host.Database(), "SELECT name FROM projects WHERE id = ?1");
    if (!project.Bind(1, lProjectId).Step())
        throw THostError("no project " + std::to_string(lProjectId));
    return project.Text(0);
}

} // namespace

TValueTypeCheck::TValueTypeCheck(TGrpAddrForm form) : Form(form) {}

TValueTypeCheck::TValueTypeCheck(TSqliteHost& host, int32_t lProjectId, TGrpAddrForm form) : Form(form)
{
    const std::string strName = ProjectName(host, lProjectId);
    try {
        if (!TUtf8Text::IsValid(strName))
            throw THostError("the project's name is not UTF-8");
        ReadGroups(host.Database(), lProjectId, *this);
        ReadParameters(host.Database(), lProjectId);
        ReadCommObjects(host.Database(), lProjectId, *this);
        ReadDevices(host.Database(), lProjectId, *this);
    } catch (const THostError& error) {
        throw THostError("cannot export project " + std::to_string(lProjectId) + ": " + error.what());
    }
}

void TValueTypeCheck::AddAddress(int32_t lId, uint16_t wValue, const std::string& strName,
                                 const std::optional<TValueType>& type)
{
    AddressById.emplace(lId, Addresses.size());
    Addresses.push_back({lId, wValue, strName, ExportedType(type), std::nullopt, false, std::nullopt, false, 0,
                         std::nullopt, false, {}});
}

void TValueTypeCheck::AddCommObject(int32_t lId, const std::string& strName, const std::optional<TValueType>& type,
                                    int64_t lStoredSizeBits)
{
    TCommObject comm{strName, ExportedType(type), std::nullopt};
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

void TValueTypeCheck::AddLink(int32_t lCommObjectId, int32_t lSubGroupId)
{
    const auto comm = CommObjects.find(lCommObjectId);
    const auto address = AddressById.find(lSubGroupId);
    if (comm == CommObjects.end() || address == AddressById.end() || Devices.empty())
        return;
    Addresses[address->second].Count(comm->second);
}

void TValueTypeCheck::TAddress::Count(const TCommObject& comm)
{
    if (nLinked++ == 0)
        LinkedType = comm.Type;
    else if (LinkedType != comm.Type)
        bLinkedTypesDiffer = true;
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
    for (const TAddress& address : Addresses)
        if (!address.Type && address.LinkedType && !address.bLinkedTypesDiffer)
            fills.push_back({address.lId, Element(address), *address.LinkedType, address.nLinked});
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
