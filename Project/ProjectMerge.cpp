#include "ProjectMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "GroupIndex.h"
#include "ProjectDiff.h"
#include "SqliteStatement.h"

namespace {

std::string Quoted(const std::string& strText)
{
    return "'" + strText + "'";
}

// One device's rows: parameter values, objects and links (the links by the
// merged ids of their sub groups).
struct TDeviceRows {
    std::map<int32_t, TDeviceParameterRow> Parameters;
    std::map<int32_t, TDeviceObjectRow> Objects;
    std::map<TLinkKey, TLinkRow> Links;

    bool operator==(const TDeviceRows& other) const
    {
        return Parameters == other.Parameters && Objects == other.Objects && Links == other.Links;
    }
};

// What one side of a device has that the other lacks or has otherwise (its
// links named by the addresses of the merged project), at most three items.
std::string OnlyOneSide(const TDeviceRow& device, const TDeviceRow& other, const TDeviceRows& rows,
                        const TDeviceRows& otherRows, const TProjectModel& merged)
{
    std::vector<std::string> items;
    if (!(device == other))
        items.push_back("name " + Quoted(device.strName));
    for (const auto& parameter : rows.Parameters) {
        const auto found = otherRows.Parameters.find(parameter.first);
        if (found == otherRows.Parameters.end() || !(found->second == parameter.second))
            items.push_back("parameter value " + std::to_string(parameter.first) + " = " +
                            std::to_string(parameter.second.lValue) + " " + Quoted(parameter.second.strText));
    }
    for (const auto& object : rows.Objects) {
        const auto found = otherRows.Objects.find(object.first);
        if (found == otherRows.Objects.end() || !(found->second == object.second))
            items.push_back("object " + std::to_string(object.second.lNumber) + " (device object " +
                            std::to_string(object.first) + ", flag " + std::to_string(object.second.lFlag) + ")");
    }
    for (const auto& link : rows.Links) {
        const auto found = otherRows.Links.find(link.first);
        if (found == otherRows.Links.end() || !(found->second == link.second)) {
            const auto address = merged.AddressOfSub(link.first.second);
            const auto object = rows.Objects.find(link.first.first);
            items.push_back("link of object " +
                            (object != rows.Objects.end() ? std::to_string(object->second.lNumber) + " (device object " +
                                                                std::to_string(link.first.first) + ")"
                                                          : "device object " + std::to_string(link.first.first)) +
                            " to " + (address ? address->ToString() : "sub group " + std::to_string(link.first.second)));
        }
    }
    if (items.empty())
        return "nothing the other side lacks";
    std::string strText;
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        strText += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > 3)
        strText += " and " + std::to_string(items.size() - 3) + " more";
    return strText;
}

// An address's details as a conflict names them.
std::string DetailsText(const TGroupAddressDetails& details)
{
    std::string strText = "description " + Quoted(details.strDescription) + ", value type " +
                          (details.ValueType ? details.ValueType->ToString() : "none");
    if (details.bCentral)
        strText += ", central";
    if (details.bUnfiltered)
        strText += ", unfiltered";
    if (!details.strSecurity.empty())
        strText += ", security " + Quoted(details.strSecurity);
    return strText;
}

// The parameter values and objects of each device of a model, by id.
struct TDeviceIndex {
    std::map<int32_t, std::vector<int32_t>> Parameters, Objects;

    explicit TDeviceIndex(const TProjectModel& model)
    {
        for (const auto& parameter : model.DeviceParameters)
            Parameters[parameter.second.lDeviceId].push_back(parameter.first);
        for (const auto& object : model.DeviceObjects)
            Objects[object.second.lDeviceId].push_back(object.first);
    }
    static const std::vector<int32_t>& Of(const std::map<int32_t, std::vector<int32_t>>& index, int32_t lDeviceId)
    {
        static const std::vector<int32_t> None;
        const auto found = index.find(lDeviceId);
        return found == index.end() ? None : found->second;
    }
};

// One device's rows of a model (index: the model's), the links by
// the merged ids of their sub groups when pSubIds maps them.
TDeviceRows RowsOf(const TProjectModel& model, const TDeviceIndex& index, int32_t lDeviceId,
                   const std::map<int32_t, int32_t>* pSubIds)
{
    TDeviceRows rows;
    for (const int32_t lId : TDeviceIndex::Of(index.Parameters, lDeviceId))
        rows.Parameters.insert(*model.DeviceParameters.find(lId));
    for (const int32_t lId : TDeviceIndex::Of(index.Objects, lDeviceId))
        rows.Objects.insert(*model.DeviceObjects.find(lId));
    // An object's links are next to each other, in the order of their sub groups.
    for (const auto& object : rows.Objects)
        for (auto link = model.Links.lower_bound(TLinkKey{object.first, INT32_MIN});
             link != model.Links.end() && link->first.first == object.first; ++link) {
            const int32_t lSub = pSubIds ? pSubIds->at(link->first.second) : link->first.second;
            rows.Links[TLinkKey{link->first.first, lSub}] = link->second;
        }
    return rows;
}

// A model's rows of one device added to another model.
void AddDeviceRows(TProjectModel& model, const TDeviceRows& rows)
{
    model.DeviceParameters.insert(rows.Parameters.begin(), rows.Parameters.end());
    model.DeviceObjects.insert(rows.Objects.begin(), rows.Objects.end());
    model.Links.insert(rows.Links.begin(), rows.Links.end());
}

class TMerger {
public:
    // readPart(model, id) adds the part's rows of device id to model (an
    // empty one of the part's project).
    TMerger(const TProjectModel& here, const TProjectModel& part, const TReadDeviceRows& readPart,
            TMergeWinner winner, TNewGroupIds newIds, const TIdFree& idFree)
        : Part(part), ReadPart(readPart), bPartWins(winner == TMergeWinner::Part), NewIds(newIds), IdFree(idFree),
          Index(here), MergedIndex(here)
    {
        Result.Merged = here;
    }

    TMergeResult Merge()
    {
        MergeGroupsAndDefinitions();
        for (const auto& device : Part.Devices)
            MergeDevice(device.first, device.second);
        return std::move(Result);
    }

    // The groups and definitions, conflicts and all, as Merge() merges them
    // before the devices.
    void MergeGroupsAndDefinitions()
    {
        for (const auto& main : Part.MainGroups)
            MergeMain(main.first, main.second);
        for (const auto& middle : Part.MiddleGroups)
            MergeMiddle(middle.first, middle.second);
        for (const auto& sub : Part.SubGroups)
            MergeSub(sub.first, sub.second);
        MergeDefinitions(Part.Parameters, Result.Merged.Parameters, "parameter");
        MergeDefinitions(Part.CommObjects, Result.Merged.CommObjects, "communication object");
    }

    // The devices' own rows as Merge() leaves them, known without their
    // parameter values, objects and links: a device the project lacks is
    // added; one both have keeps this project's row unless the rows differ
    // (a conflict, whatever else differs) and the part wins.
    void MergeDeviceList()
    {
        for (const auto& device : Part.Devices) {
            const auto existing = Merged().Devices.find(device.first);
            if (existing == Merged().Devices.end())
                Merged().Devices[device.first] = device.second;
            else if (bPartWins && !(existing->second == device.second))
                existing->second = device.second;
        }
    }

    TProjectModel& Merged() { return Result.Merged; }
    std::vector<TMergeConflict>& Conflicts() { return Result.Conflicts; }

    // A conflict; true when the part's side is to be taken.
    bool Conflict(const std::string& strWhat, const std::string& strHere, const std::string& strPart)
    {
        Result.Conflicts.push_back({strWhat, strHere, strPart});
        return bPartWins;
    }

    // The conflict of a device both have whose row or rows differ (rows: as
    // the merged project holds them at that point); true when the part's
    // side is to be taken.
    bool DeviceConflict(int32_t lDeviceId, const TDeviceRow& hereRow, const TDeviceRow& partRow,
                        const TDeviceRows& hereRows, const TDeviceRows& partRows)
    {
        return Conflict("device " + std::to_string(lDeviceId) + " " + Quoted(hereRow.strName),
                        OnlyOneSide(hereRow, partRow, hereRows, partRows, Merged()),
                        OnlyOneSide(partRow, hereRow, partRows, hereRows, Merged()));
    }

    // The part's rows of one device, read for it alone, the links by the
    // merged ids of their sub groups.
    TDeviceRows PartRowsOf(int32_t lDeviceId) const
    {
        TProjectModel device;
        device.lProjectId = Part.lProjectId;
        ReadPart(device, lDeviceId);
        return RowsOf(device, TDeviceIndex(device), lDeviceId, &SubIds);
    }

private:

    template <class TRow>
    int32_t IdFor(int32_t lPartId, const std::map<int32_t, TRow>& merged, const char* szTable, int32_t& lNext)
    {
        return !merged.count(lPartId) && IdFree(szTable, lPartId) ? lPartId : lNext++;
    }

    // Both name the range, each otherwise: a conflict.
    template <class TRow>
    void MergeRangeName(TRow& row, const TRow& partRow, const std::string& strRange)
    {
        if (!row.strName.empty() && !partRow.strName.empty() && row.strName != partRow.strName &&
            Conflict(strRange, Quoted(row.strName), Quoted(partRow.strName)))
            row.strName = partRow.strName;
        else if (row.strName.empty())
            row.strName = partRow.strName;
    }

    // The details of one address both have: the part's when the project has
    // none, a conflict when both have others.
    void MergeDetails(TGroupAddressDetails& details, const TGroupAddressDetails& partDetails,
                      const std::string& strAddress)
    {
        if (details == partDetails || partDetails == TGroupAddressDetails())
            return;
        if (details == TGroupAddressDetails() ||
            Conflict(strAddress, DetailsText(details), DetailsText(partDetails)))
            details = partDetails;
    }

    void MergeMain(int32_t lPartId, const TMainGroupRow& partRow)
    {
        const auto existing = Index.Mains.find(partRow.lNumber);
        if (existing != Index.Mains.end()) {
            MergeRangeName(Merged().MainGroups[existing->second], partRow, Part.RangeOfMain(lPartId)->ToString());
            MainIds[lPartId] = existing->second;
            return;
        }
        const int32_t lId = IdFor(lPartId, Merged().MainGroups, "main_groups", NewIds.lMain);
        Merged().MainGroups[lId] = partRow;
        Index.Mains[partRow.lNumber] = lId;
        MainIds[lPartId] = lId;
    }

    void MergeMiddle(int32_t lPartId, const TMiddleGroupRow& partRow)
    {
        const TGroupAddressText range = *Part.RangeOfMiddle(lPartId);
        const auto existing = Index.Middles.find({range.lMain, range.lMiddle});
        if (existing != Index.Middles.end()) {
            MergeRangeName(Merged().MiddleGroups[existing->second], partRow, range.ToString());
            MiddleIds[lPartId] = existing->second;
            return;
        }
        TMiddleGroupRow row = partRow;
        row.lMainGroupId = MainIds.at(partRow.lMainGroupId);
        const int32_t lId = IdFor(lPartId, Merged().MiddleGroups, "middle_groups", NewIds.lMiddle);
        Merged().MiddleGroups[lId] = row;
        Index.Middles[{range.lMain, range.lMiddle}] = lId;
        MiddleIds[lPartId] = lId;
    }

    void MergeSub(int32_t lPartId, const TSubGroupRow& partRow)
    {
        const TGroupAddressText address = *Part.AddressOfSub(lPartId);
        TSubGroupRow placed = partRow;
        placed.lMiddleGroupId = MiddleIds.at(partRow.lMiddleGroupId);
        const auto existing = Index.Subs.find(address.Value());
        if (existing != Index.Subs.end()) {
            TSubGroupRow& row = Merged().SubGroups[existing->second];
            if (row.strName != partRow.strName) {
                if (Conflict(address.ToString(), Quoted(row.strName), Quoted(partRow.strName)))
                    row = placed;
            } else {
                MergeDetails(row.Details, partRow.Details, address.ToString());
            }
            SubIds[lPartId] = existing->second;
            return;
        }
        // An address the project lacks is the part's own, whatever its id: ids
        // of two databases (or read from a JSON file without them) say
        // nothing about identity, and a coincidental one must not move an
        // address of this project. It is added, under a new id if the id is
        // taken.
        const int32_t lId = IdFor(lPartId, Merged().SubGroups, "sub_groups", NewIds.lSub);
        Merged().SubGroups[lId] = placed;
        Index.Subs[address.Value()] = lId;
        SubIds[lPartId] = lId;
    }

    template <class TRow>
    void MergeDefinitions(const std::map<int32_t, TRow>& partRows, std::map<int32_t, TRow>& merged, const char* szKind)
    {
        for (const auto& row : partRows) {
            const auto existing = merged.find(row.first);
            if (existing == merged.end())
                merged[row.first] = row.second;
            else if (!(existing->second == row.second) &&
                     Conflict(std::string(szKind) + " " + std::to_string(row.first), Quoted(existing->second.strName),
                              Quoted(row.second.strName)))
                existing->second = row.second;
        }
    }

    // Rows one device (lDeviceId) takes that no row holds yet.
    void PutRows(const TDeviceRows& rows, int32_t lDeviceId)
    {
        for (const auto& parameter : rows.Parameters)
            if (Merged().DeviceParameters.insert(parameter).second)
                MergedIndex.Parameters[lDeviceId].push_back(parameter.first);
        for (const auto& object : rows.Objects)
            if (Merged().DeviceObjects.insert(object).second)
                MergedIndex.Objects[lDeviceId].push_back(object.first);
        Merged().Links.insert(rows.Links.begin(), rows.Links.end());
    }

    // All rows of one device (lDeviceId), as RowsOf gave them.
    void DropRows(const TDeviceRows& rows, int32_t lDeviceId)
    {
        for (const auto& parameter : rows.Parameters)
            Merged().DeviceParameters.erase(parameter.first);
        for (const auto& object : rows.Objects)
            Merged().DeviceObjects.erase(object.first);
        for (const auto& link : rows.Links)
            Merged().Links.erase(link.first);
        MergedIndex.Parameters.erase(lDeviceId);
        MergedIndex.Objects.erase(lDeviceId);
    }

    void MergeDevice(int32_t lDeviceId, const TDeviceRow& partRow)
    {
        const TDeviceRows partRows = PartRowsOf(lDeviceId);
        const auto existing = Merged().Devices.find(lDeviceId);
        if (existing == Merged().Devices.end()) {
            Merged().Devices[lDeviceId] = partRow;
            PutRows(partRows, lDeviceId);
            return;
        }
        const TDeviceRows hereRows = RowsOf(Merged(), MergedIndex, lDeviceId, nullptr);
        if (existing->second == partRow && hereRows == partRows)
            return;
        if (DeviceConflict(lDeviceId, existing->second, partRow, hereRows, partRows)) {
            existing->second = partRow;
            DropRows(hereRows, lDeviceId);
            PutRows(partRows, lDeviceId);
        }
    }

    const TProjectModel& Part;
    const TReadDeviceRows& ReadPart;
    bool bPartWins;
    TNewGroupIds NewIds;
    const TIdFree& IdFree;
    TGroupIndex Index;
    TDeviceIndex MergedIndex; // follows Result.Merged
    TMergeResult Result;
    std::map<int32_t, int32_t> MainIds, MiddleIds, SubIds; // part id -> merged id
};

// Both sides of a merge compared device by device (DiffProjectsDeviceByDevice,
// which takes the devices in the order of their ids, as TMerger's Merge()
// does): this project's rows of a device, and the merged project's, as
// MergeDevice leaves them, worked out when the device's turn comes. The
// merged project's rows of other devices are known by this project's rows
// (hereDeviceOf), the devices that took the part's rows so far and the
// part's links put on other devices' objects.
class TMergedDevices {
public:
    // hereSide: this project's side of the comparison (an outline).
    TMergedDevices(TMerger& merger, TProjectModel& hereSide, const TProjectModel& partOutline,
                   const TReadDeviceRows& readHere, const TRowDevice& hereDeviceOf)
        : Merger(merger), Here(hereSide), Part(partOutline), ReadHere(readHere), HereDeviceOf(hereDeviceOf)
    {
    }

    void AddHereRows(TProjectModel& model, int32_t lDeviceId) { AddDeviceRows(model, HereRowsOf(lDeviceId)); }
    void AddMergedRows(TProjectModel& merged, int32_t lDeviceId)
    {
        AddDeviceRows(merged, MergedRowsOf(merged, lDeviceId));
    }

private:
    TDeviceRows ReadRowsOf(int32_t lDeviceId) const
    {
        TProjectModel device;
        device.lProjectId = Here.lProjectId;
        ReadHere(device, lDeviceId);
        return RowsOf(device, TDeviceIndex(device), lDeviceId, nullptr);
    }

    // This project's rows of one device, read once for both sides.
    const TDeviceRows& HereRowsOf(int32_t lDeviceId)
    {
        if (lReadDevice != lDeviceId) {
            ReadRows = ReadRowsOf(lDeviceId);
            lReadDevice = lDeviceId;
        }
        return ReadRows;
    }

    // This project's rows of one device as the merged project holds them
    // when its turn comes: with the part's links that devices before it put
    // on its objects.
    TDeviceRows HereRowsInMerged(int32_t lDeviceId)
    {
        if (!Here.Devices.count(lDeviceId))
            return {};
        TDeviceRows rows = HereRowsOf(lDeviceId);
        for (const auto& object : rows.Objects) {
            const auto links = LinksPutOn.find(object.first);
            if (links != LinksPutOn.end())
                for (const auto& link : links->second)
                    rows.Links.emplace(TLinkKey{object.first, link.first}, link.second);
        }
        return rows;
    }

    TDeviceRows MergedRowsOf(TProjectModel& merged, int32_t lDeviceId)
    {
        TDeviceRows hereRows = HereRowsInMerged(lDeviceId);
        const auto partRow = Part.Devices.find(lDeviceId);
        if (partRow == Part.Devices.end())
            return hereRows;
        const TDeviceRows partRows = Merger.PartRowsOf(lDeviceId);
        const auto hereRow = Here.Devices.find(lDeviceId);
        if (hereRow != Here.Devices.end()) {
            if ((hereRow->second == partRow->second && hereRows == partRows) ||
                !Merger.DeviceConflict(lDeviceId, hereRow->second, partRow->second, hereRows, partRows))
                return hereRows;
            Replaced.insert(lDeviceId);
        }
        return PutRows(merged, partRows, lDeviceId);
    }

    // The part's rows that device lDeviceId takes (TMerger::PutRows): those
    // whose id no row of the merged project holds. The part's ids are its
    // database's keys, so no row of the part put in before holds one: only
    // a row of this project's other devices that kept their rows.
    TDeviceRows PutRows(TProjectModel& merged, const TDeviceRows& partRows, int32_t lDeviceId)
    {
        TDeviceRows put;
        for (const auto& parameter : partRows.Parameters)
            if (!HolderElsewhere("device_parameters", parameter.first, lDeviceId))
                put.Parameters.insert(parameter);
        std::map<int32_t, int32_t> holders; // of the objects not taken
        for (const auto& object : partRows.Objects) {
            if (const std::optional<int32_t> holder = HolderElsewhere("device_objects", object.first, lDeviceId))
                holders[object.first] = *holder;
            else
                put.Objects.insert(object);
        }
        for (const auto& link : partRows.Links) {
            if (put.Objects.count(link.first.first))
                put.Links.insert(link);
            else
                PutOnOtherDevice(merged, link.first, link.second, holders.at(link.first.first), lDeviceId);
        }
        return put;
    }

    // The device of this project other than lDeviceId that holds row lId
    // and kept its rows, if any.
    std::optional<int32_t> HolderElsewhere(const char* szTable, int32_t lId, int32_t lDeviceId) const
    {
        const std::optional<int32_t> holder = HereDeviceOf(szTable, lId);
        if (holder && *holder != lDeviceId && !Replaced.count(*holder))
            return holder;
        return std::nullopt;
    }

    // A link of the part's object that another device (lHolder) holds goes
    // to that object, unless it has that link already. For a device after
    // lDeviceId it waits for that device's turn; one compared already has
    // the link compared in this device's turn, its object beside it on both
    // sides (unchanged, it names the link as a whole comparison does).
    void PutOnOtherDevice(TProjectModel& merged, const TLinkKey& key, const TLinkRow& row, int32_t lHolder,
                          int32_t lDeviceId)
    {
        std::map<int32_t, TLinkRow>& links = LinksPutOn[key.first];
        if (lHolder > lDeviceId) {
            links.emplace(key.second, row);
            return;
        }
        if (lReadHolder != lHolder) {
            HolderRows = ReadRowsOf(lHolder);
            lReadHolder = lHolder;
        }
        if (HolderRows.Links.count(key) || !links.emplace(key.second, row).second)
            return;
        const TDeviceObjectRow& object = HolderRows.Objects.at(key.first);
        Here.DeviceObjects.emplace(key.first, object);
        merged.DeviceObjects.emplace(key.first, object);
        merged.Links.emplace(key, row);
    }

    TMerger& Merger;
    TProjectModel& Here;
    const TProjectModel& Part;
    const TReadDeviceRows& ReadHere;
    const TRowDevice& HereDeviceOf;
    int32_t lReadDevice = INT32_MIN;
    TDeviceRows ReadRows;                                      // of lReadDevice
    int32_t lReadHolder = INT32_MIN;                           // a device compared already, read for a late link
    TDeviceRows HolderRows;                                    // of lReadHolder
    std::set<int32_t> Replaced;                                // this project's devices that took the part's rows
    std::map<int32_t, std::map<int32_t, TLinkRow>> LinksPutOn; // device object -> sub group -> the part's link
};

} // namespace

TMergeResult MergedProject(const TProjectModel& here, const TProjectModel& part, TMergeWinner winner,
                           TNewGroupIds newIds, const TIdFree& idFree)
{
    const TDeviceIndex index(part);
    const TReadDeviceRows copyRows = [&part, &index](TProjectModel& device, int32_t lDeviceId) {
        AddDeviceRows(device, RowsOf(part, index, lDeviceId, nullptr));
    };
    return MergedProjectDeviceByDevice(here, part, copyRows, winner, newIds, idFree);
}

TMergeResult MergedProjectDeviceByDevice(const TProjectModel& here, const TProjectModel& partOutline,
                                         const TReadDeviceRows& readPart, TMergeWinner winner, TNewGroupIds newIds,
                                         const TIdFree& idFree)
{
    ExpectSameAddressForm(here, partOutline);
    return TMerger(here, partOutline, readPart, winner, newIds, idFree).Merge();
}

TMergeChange MergeChangeDeviceByDevice(TProjectModel& hereOutline, const TReadDeviceRows& readHere,
                                       const TRowDevice& hereDeviceOf, const TProjectModel& partOutline,
                                       const TReadDeviceRows& readPart, TMergeWinner winner, TNewGroupIds newIds,
                                       const TIdFree& idFree)
{
    ExpectSameAddressForm(hereOutline, partOutline);
    TMerger merger(hereOutline, partOutline, readPart, winner, newIds, idFree);
    merger.MergeGroupsAndDefinitions();
    merger.MergeDeviceList();
    TMergedDevices devices(merger, hereOutline, partOutline, readHere, hereDeviceOf);
    TMergeChange change;
    change.Changes = DiffProjectsDeviceByDevice(
        hereOutline, merger.Merged(),
        [&devices](TProjectModel& model, int32_t lDeviceId) { devices.AddHereRows(model, lDeviceId); },
        [&devices](TProjectModel& model, int32_t lDeviceId) { devices.AddMergedRows(model, lDeviceId); });
    change.Conflicts = std::move(merger.Conflicts());
    return change;
}

TRowDevice RowDeviceIn(TSqliteDatabase& db, int32_t lProjectId)
{
    return [&db, lProjectId](const char* szTable, int32_t lId) -> std::optional<int32_t> {
        const char* szSql = nullptr;
        if (std::strcmp(szTable, "device_parameters") == 0)
            szSql = "SELECT r.device_id FROM device_parameters r JOIN devices d ON d.id = r.device_id "
                    "WHERE r.id = ?1 AND d.project_id = ?2";
        else if (std::strcmp(szTable, "device_objects") == 0)
            szSql = "SELECT r.device_id FROM device_objects r JOIN devices d ON d.id = r.device_id "
                    "WHERE r.id = ?1 AND d.project_id = ?2";
        else
            throw std::invalid_argument(std::string("no device rows in table ") + szTable);
        TSqliteStatement row(db, szSql);
        if (!row.Bind(1, lId).Bind(2, lProjectId).Step())
            return std::nullopt;
        return static_cast<int32_t>(row.Int(0));
    };
}
