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
#include "ProjectError.h"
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
    // Works in one direction: rows that only the other side has are not listed, so MergeDevice
    // calls this twice with the sides swapped.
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
            // The link's key holds a merged sub group id, for the part's rows too, so the merged
            // model is the one to ask.
            const auto address = merged.AddressOfSub(link.first.second);
            const auto object = rows.Objects.find(link.first.first);
            items.push_back("link of object " +
                            (object != rows.Objects.end() ? std::to_string(object->second.lNumber) + " (device object " +
                                                                std::to_string(link.first.first) + ")"
                                                          : "device object " + std::to_string(link.first.first)) +
                            " to " + (address ? address->ToString() : "sub group " + std::to_string(link.first.second)));
        }
    }
    // Happens when this side's rows are a subset of the other's; the difference then shows in the
    // other side's text.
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

const char szParameterValues[] = "device_parameters";
const char szObjects[] = "device_objects";

// hereDeviceOf (TRowDevice) of a whole model.
TRowDevice RowDeviceOf(const TProjectModel& model)
{
    return [&model](const char* szTable, int32_t lId) -> std::optional<int32_t> {
        if (std::strcmp(szTable, szParameterValues) == 0) {
            const auto row = model.DeviceParameters.find(lId);
            return row == model.DeviceParameters.end() ? std::nullopt : std::optional<int32_t>(row->second.lDeviceId);
        }
        if (std::strcmp(szTable, szObjects) == 0) {
            const auto row = model.DeviceObjects.find(lId);
            return row == model.DeviceObjects.end() ? std::nullopt : std::optional<int32_t>(row->second.lDeviceId);
        }
        throw std::invalid_argument(std::string("no device rows in table ") + szTable);
    };
}

// The highest parameter value and device object ids of some rows (0 for none).
struct TRowTops {
    int32_t lParameterValue = 0;
    int32_t lObject = 0;

    void Raise(const TProjectModel& model)
    {
        if (!model.DeviceParameters.empty())
            lParameterValue = std::max(lParameterValue, model.DeviceParameters.rbegin()->first);
        if (!model.DeviceObjects.empty())
            lObject = std::max(lObject, model.DeviceObjects.rbegin()->first);
    }

    // Raised by every device's rows of a project read as an outline,
    // read(model, id) adding those of one device; one device's at a time.
    void RaiseByDevice(const TProjectModel& outline, const TReadDeviceRows& read)
    {
        for (const auto& device : outline.Devices) {
            TProjectModel rows;
            rows.lProjectId = outline.lProjectId;
            read(rows, device.first);
            Raise(rows);
        }
    }
};

// What the merger knows of this project's device rows beside the model it
// starts from: the device holding a row id, and the highest ids.
struct THereRows {
    TRowDevice DeviceOf;
    std::function<TRowTops()> Tops;
};

class TMerger {
public:
    // readPart(model, id) adds the part's rows of device id to model (an
    // empty one of the part's project); hereRows answers for this project's
    // device rows, which here may lack.
    TMerger(const TProjectModel& here, const TProjectModel& part, const TReadDeviceRows& readPart,
            TMergeWinner winner, TNewGroupIds newIds, const TIdFree& idFree, THereRows hereRows)
        : Part(part), ReadPart(readPart), bPartWins(winner == TMergeWinner::Part), NewIds(newIds), IdFree(idFree),
          HereRows(std::move(hereRows)), Index(here), MergedIndex(here)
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
        // Recorded whichever side wins, so the caller also sees the disagreements that went the
        // project's way.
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

    // This project's device lDeviceId takes the part's rows: its own rows'
    // ids are free for them.
    void FreeRowsOf(int32_t lDeviceId) { Freed.insert(lDeviceId); }

    // The part's rows of device lDeviceId (a device this project lacks, or
    // one whose rows it freed) as the merged project holds them: each keeps
    // its id unless another device holds it, then gets a new one (NewRowId),
    // and an object's links follow it.
    TDeviceRows PlacedRows(const TDeviceRows& partRows)
    {
        TDeviceRows placed;
        for (const auto& parameter : partRows.Parameters)
            placed.Parameters.emplace(RowId(szParameterValues, parameter.first), parameter.second);
        std::map<int32_t, int32_t> objectIds; // part id -> merged id
        for (const auto& object : partRows.Objects) {
            const int32_t lId = RowId(szObjects, object.first);
            objectIds[object.first] = lId;
            placed.Objects.emplace(lId, object.second);
        }
        for (const auto& link : partRows.Links)
            placed.Links.emplace(TLinkKey{objectIds.at(link.first.first), link.first.second}, link.second);
        return placed;
    }

private:
    // A part's row id where another device holds it: one of this project
    // that keeps its rows (its own ids are freed when it takes the part's,
    // in its turn), or one of another project of the database.
    bool HeldElsewhere(const char* szTable, int32_t lId) const
    {
        const std::optional<int32_t> holder = HereRows.DeviceOf(szTable, lId);
        return holder ? !Freed.count(*holder) : !IdFree(szTable, lId);
    }

    int32_t RowId(const char* szTable, int32_t lPartId)
    {
        return HeldElsewhere(szTable, lPartId) ? NewRowId(szTable) : lPartId;
    }

    // The next id above every id of the table in this project and in the
    // part (found when the first is needed) that the database has free, so
    // that it is no row of either side and no other project's.
    int32_t NewRowId(const char* szTable)
    {
        if (!LastRowIds) {
            LastRowIds = HereRows.Tops();
            LastRowIds->RaiseByDevice(Part, ReadPart);
        }
        int32_t& lLast =
            std::strcmp(szTable, szParameterValues) == 0 ? LastRowIds->lParameterValue : LastRowIds->lObject;
        do {
            if (lLast == INT32_MAX)
                throw TProjectError(std::string("no id is left for a new row of ") + szTable);
            ++lLast;
        } while (!IdFree(szTable, lLast));
        return lLast;
    }

    // Keeps the part's id when neither the merged rows nor IdFree object; otherwise takes the
    // counter and advances it. With id 7 taken and the counter at 101, the row gets 101 and the
    // next such row 102. The counter's number is not tested, so the counters must start above
    // every id in use on either side.
    template <class TRow>
    int32_t IdFor(int32_t lPartId, const std::map<int32_t, TRow>& merged, const char* szTable, int32_t& lNext)
    {
        return !merged.count(lPartId) && IdFree(szTable, lPartId) ? lPartId : lNext++;
    }

    // Both name the range, each otherwise: a conflict.
    template <class TRow>
    void MergeRangeName(TRow& row, const TRow& partRow, const std::string& strRange)
    {
        // When the project wins the conflict, control falls to the else branch, where its
        // non-empty name blocks the assignment. A name that is empty on one side yields to the
        // other without a conflict.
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
        // Details equal to a default-constructed record count as none given, so a part without
        // details does not clear the project's here.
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
        // MergeMain must have run for the parent: at() throws std::out_of_range for a main group
        // the part does not hold.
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
            // A different name is a conflict over the whole row, details included; only rows of
            // the same name have their details compared on their own. So "Spare" against "Lamp" on
            // 1/0/9 gives one conflict, even if the value types differ too. An empty name counts
            // as different here, unlike for ranges.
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

    // Definitions are matched by id alone and are not renumbered: a row under the same id with
    // other content is a conflict, not an addition.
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

    // The rows one device (lDeviceId) takes, as PlacedRows gave them.
    void PutRows(const TDeviceRows& rows, int32_t lDeviceId)
    {
        for (const auto& parameter : rows.Parameters) {
            Merged().DeviceParameters.insert(parameter);
            MergedIndex.Parameters[lDeviceId].push_back(parameter.first);
        }
        for (const auto& object : rows.Objects) {
            Merged().DeviceObjects.insert(object);
            MergedIndex.Objects[lDeviceId].push_back(object.first);
        }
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
            PutRows(PlacedRows(partRows), lDeviceId);
            return;
        }
        const TDeviceRows hereRows = RowsOf(Merged(), MergedIndex, lDeviceId, nullptr);
        if (existing->second == partRow && hereRows == partRows)
            return;
        if (DeviceConflict(lDeviceId, existing->second, partRow, hereRows, partRows)) {
            existing->second = partRow;
            DropRows(hereRows, lDeviceId);
            FreeRowsOf(lDeviceId);
            PutRows(PlacedRows(partRows), lDeviceId);
        }
    }

    const TProjectModel& Part;
    const TReadDeviceRows& ReadPart;
    bool bPartWins;
    TNewGroupIds NewIds;
    const TIdFree& IdFree;
    THereRows HereRows;
    std::set<int32_t> Freed; // this project's devices that took the part's rows
    std::optional<TRowTops> LastRowIds; // the last ids NewRowId gave, once it was asked
    TGroupIndex Index;
    TDeviceIndex MergedIndex; // follows Result.Merged
    TMergeResult Result;
    std::map<int32_t, int32_t> MainIds, MiddleIds, SubIds; // part id -> merged id
};

// Both sides of a merge compared device by device (DiffProjectsDeviceByDevice,
// which takes the devices in the order of their ids, as TMerger's Merge()
// does): this project's rows of a device, and the merged project's, as
// MergeDevice leaves them, worked out when the device's turn comes. The
// part's rows keep to their own device (PlacedRows), so no other device's
// rows are needed.
class TMergedDevices {
public:
    // hereOutline: this project's side of the comparison.
    TMergedDevices(TMerger& merger, const TProjectModel& hereOutline, const TProjectModel& partOutline,
                   const TReadDeviceRows& readHere)
        : Merger(merger), Here(hereOutline), Part(partOutline), ReadHere(readHere)
    {
    }

    void AddHereRows(TProjectModel& model, int32_t lDeviceId) { AddDeviceRows(model, HereRowsOf(lDeviceId)); }
    void AddMergedRows(TProjectModel& merged, int32_t lDeviceId) { AddDeviceRows(merged, MergedRowsOf(lDeviceId)); }

private:
    // This project's rows of one device, read once for both sides.
    const TDeviceRows& HereRowsOf(int32_t lDeviceId)
    {
        if (lReadDevice != lDeviceId) {
            TProjectModel device;
            device.lProjectId = Here.lProjectId;
            ReadHere(device, lDeviceId);
            ReadRows = RowsOf(device, TDeviceIndex(device), lDeviceId, nullptr);
            lReadDevice = lDeviceId;
        }
        return ReadRows;
    }

    TDeviceRows MergedRowsOf(int32_t lDeviceId)
    {
        const auto partRow = Part.Devices.find(lDeviceId);
        if (partRow == Part.Devices.end())
            return HereRowsOf(lDeviceId);
        const TDeviceRows partRows = Merger.PartRowsOf(lDeviceId);
        const auto hereRow = Here.Devices.find(lDeviceId);
        if (hereRow != Here.Devices.end()) {
            const TDeviceRows& hereRows = HereRowsOf(lDeviceId);
            if ((hereRow->second == partRow->second && hereRows == partRows) ||
                !Merger.DeviceConflict(lDeviceId, hereRow->second, partRow->second, hereRows, partRows))
                return hereRows;
            Merger.FreeRowsOf(lDeviceId);
        }
        return Merger.PlacedRows(partRows);
    }

    TMerger& Merger;
    const TProjectModel& Here;
    const TProjectModel& Part;
    const TReadDeviceRows& ReadHere;
    int32_t lReadDevice = INT32_MIN;
    TDeviceRows ReadRows; // of lReadDevice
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
    const auto tops = [&here] {
        TRowTops hereTops;
        hereTops.Raise(here);
        return hereTops;
    };
    return TMerger(here, partOutline, readPart, winner, newIds, idFree, THereRows{RowDeviceOf(here), tops}).Merge();
}

TMergeChange MergeChangeDeviceByDevice(TProjectModel& hereOutline, const TReadDeviceRows& readHere,
                                       const TRowDevice& hereDeviceOf, const TProjectModel& partOutline,
                                       const TReadDeviceRows& readPart, TMergeWinner winner, TNewGroupIds newIds,
                                       const TIdFree& idFree)
{
    ExpectSameAddressForm(hereOutline, partOutline);
    // The project's highest ids are read device by device, once a new id is needed.
    const auto tops = [&hereOutline, &readHere] {
        TRowTops hereTops;
        hereTops.RaiseByDevice(hereOutline, readHere);
        return hereTops;
    };
    TMerger merger(hereOutline, partOutline, readPart, winner, newIds, idFree, THereRows{hereDeviceOf, tops});
    merger.MergeGroupsAndDefinitions();
    merger.MergeDeviceList();
    TMergedDevices devices(merger, hereOutline, partOutline, readHere);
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
        if (std::strcmp(szTable, szParameterValues) == 0)
            szSql = "SELECT r.device_id FROM device_parameters r JOIN devices d ON d.id = r.device_id "
                    "WHERE r.id = ?1 AND d.project_id = ?2";
        else if (std::strcmp(szTable, szObjects) == 0)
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
