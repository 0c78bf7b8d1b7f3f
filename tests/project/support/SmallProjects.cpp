/*
 * Draws small project models from a stream of bytes and writes one into a database. Every choice
 * goes through Pick, which takes one byte, so the same bytes give the same model. Project() works
 * from parents to children: the three group levels, then parameters, communication objects and
 * devices, and last the device rows and links, which join only rows already drawn.
 * WriteSmallProject stores a model by applying its difference from an empty project.
 */
#include "SmallProjects.h"

#include <set>
#include <utility>

#include "ChangeSetApply.h"
#include "ProjectDiff.h"
#include "SqliteHost.h"
#include "SqliteStatement.h"

TSmallProjectDraw::TSmallProjectDraw(std::function<uint8_t()> next) : Next(std::move(next))
{
}

int TSmallProjectDraw::Pick(int lCount)
{
    // Gives 0 to lCount - 1, so lCount must be at least 1; the loops that pick from a map test it
    // for being empty first.
    return Next() % lCount;
}

std::string TSmallProjectDraw::Name()
{
    static const char* const names[] = {"", "Hall", "Hall light", "Küche", "a", "b"};
    return names[Pick(6)];
}

std::optional<TValueType> TSmallProjectDraw::ValueType()
{
    switch (Pick(3)) {
    case 0:
        return std::nullopt;
    case 1:
        return TValueType{1, std::nullopt};
    }
    return TValueType{9, Pick(2)};
}

TGroupAddressDetails TSmallProjectDraw::Details()
{
    TGroupAddressDetails details;
    details.strDescription = Pick(3) == 0 ? Name() : "";
    details.bCentral = Pick(4) == 0;
    details.bUnfiltered = Pick(4) == 0;
    details.strSecurity = Pick(4) == 0 ? "Auto" : "";
    details.ValueType = ValueType();
    return details;
}

TProjectModel TSmallProjectDraw::Project()
{
    TProjectModel model;
    model.lProjectId = 1;
    model.strName = Pick(4) == 0 ? "Small v2" : "Small";
    std::set<std::pair<int64_t, int>> places;
    // Folds parent and level into one key, level being 0 to 2: middle groups under main 1 use 1 *
    // 4 + 1 = 5, sub groups under middle 10 use 42. insert gives false when the number is already
    // taken there.
    const auto placeFree = [&places](int64_t lParent, int lLevel, int lNumber) {
        return places.insert({lParent * 4 + lLevel, lNumber}).second;
    };
    for (int i = Pick(4); i > 0; --i) {
        const int32_t lId = 1 + Pick(4);
        const int lNumber = Pick(3);
        // The id is tested first, so a repeated id does not use up a place. A try that clashes is
        // dropped, so fewer groups than drawn may result.
        if (!model.MainGroups.count(lId) && placeFree(0, 0, lNumber))
            model.MainGroups[lId] = TMainGroupRow{lNumber, Name(), Pick(3) == 0 ? Name() : ""};
    }
    for (int i = Pick(6); i > 0 && !model.MainGroups.empty(); --i) {
        auto main = model.MainGroups.begin();
        std::advance(main, Pick(static_cast<int>(model.MainGroups.size())));
        const int32_t lId = 10 + Pick(6);
        const int lNumber = Pick(3);
        if (!model.MiddleGroups.count(lId) && placeFree(main->first, 1, lNumber))
            model.MiddleGroups[lId] = TMiddleGroupRow{main->first, lNumber, Name(), Pick(3) == 0 ? Name() : ""};
    }
    for (int i = Pick(10); i > 0 && !model.MiddleGroups.empty(); --i) {
        auto middle = model.MiddleGroups.begin();
        std::advance(middle, Pick(static_cast<int>(model.MiddleGroups.size())));
        const int32_t lId = 100 + Pick(10);
        const int lNumber = Pick(4);
        if (!model.SubGroups.count(lId) && placeFree(middle->first, 2, lNumber))
            model.SubGroups[lId] = TSubGroupRow{middle->first, lNumber, Name(), Details()};
    }
    for (int32_t lId = 1; lId <= 2; ++lId)
        if (Pick(3) != 0)
            model.Parameters[lId] = TParameterRow{static_cast<int>(lId), Name(), static_cast<int32_t>(100 * lId)};
    for (int32_t lId = 1000; lId <= 1002; ++lId)
        if (Pick(3) != 0)
            model.CommObjects[lId] = TCommObjectRow{100, Pick(3), static_cast<int>(lId - 1000), Name(), ValueType(),
                                                    Pick(2) ? std::optional<int>(1 + Pick(8)) : std::nullopt};
    // A repeated id replaces the device's name, so up to three tries may leave fewer devices.
    for (int i = Pick(4); i > 0; --i)
        model.Devices[1 + Pick(3)] = TDeviceRow{Name()};
    for (const auto& device : model.Devices) {
        // Row ids are built from the pair, so they are unique without a test: device 3 with
        // parameter 2 gives 10032. This holds while parameter ids stay below 10.
        for (const auto& parameter : model.Parameters)
            if (Pick(2) != 0)
                model.DeviceParameters[10000 + device.first * 10 + parameter.first] =
                    TDeviceParameterRow{device.first, parameter.first, Pick(3) - 1, Pick(2) ? "" : "text"};
        for (const auto& object : model.CommObjects)
            if (Pick(2) != 0)
                model.DeviceObjects[20000 + device.first * 10 + object.first % 10] =
                    TDeviceObjectRow{device.first, object.first, Pick(3), Pick(2)};
    }
    // A device object may land on another device than the one it had (the
    // ids above share a range): moved objects come with it.
    for (const auto& object : model.DeviceObjects)
        for (const auto& sub : model.SubGroups)
            if (Pick(3) == 0)
                model.Links[TLinkKey{object.first, sub.first}] = TLinkRow{Pick(2)};
    return model;
}

void WriteSmallProject(TSqliteHost& host, const TProjectModel& model)
{
    TSqliteStatement insert(host.Database(), "INSERT INTO projects (id, name) VALUES (?1, ?2)");
    insert.Bind(1, model.lProjectId).Bind(2, model.strName).Run();
    // Has the model's id and name, so the difference holds only the content; the project's own row
    // was inserted above.
    TProjectModel empty;
    empty.lProjectId = model.lProjectId;
    empty.strName = model.strName;
    ApplyChangeSet(host.Database(), DiffProjects(empty, model));
}
