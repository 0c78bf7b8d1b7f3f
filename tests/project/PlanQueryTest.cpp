// The questions of the plan over the host test project: free addresses of a
// range, and the search by name in any script or by address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressUses.h"
#include "CaseFold.h"
#include "FreeAddresses.h"
#include "HostFixture.h"
#include "PlanSearch.h"
#include "ProjectTables.h"
#include "SnapshotRange.h"

namespace {

TAddressRange RangeOf(const std::string& strText)
{
    std::string strWhy;
    return *TAddressRange::Parse(strText, false, strWhy);
}

class PlanQuery : public THostFixture {
protected:
    // nCount is an upper limit: a range with fewer free addresses gives a shorter list, and a full
    // one an empty list.
    std::vector<std::string> Free(const TAddressRange& range, size_t nCount)
    {
        std::vector<std::string> texts;
        for (const TGroupAddressText& address : FreeAddresses(Host->Database(), 1, range, nCount))
            texts.push_back(address.ToString());
        return texts;
    }
    std::vector<std::string> Found(const std::string& strText)
    {
        std::vector<std::string> lines;
        for (const TPlanMatch& match : FindInPlan(Host->Database(), 1, strText, false)) {
            // Relies on the order of the kinds: those up to Address have a place in the plan,
            // while the later ones, devices and their objects, are shown by device id.
            const bool bPlace = match.Kind <= TPlanMatch::TKind::Address;
            lines.push_back((bPlace ? TAddressRange(match.Place).Text() : std::to_string(match.lDeviceId)) + " " +
                            match.strName + (match.bByAddress ? " (address)" : ""));
        }
        return lines;
    }
    void Add(int lMain, int lMiddle, int lSub, const std::string& strName)
    {
        // ASSERT_GT leaves only this helper when it fails; the test that called it runs on, marked
        // as failed.
        ASSERT_GT(Host->CoCreateGroupAddress(1, static_cast<int16_t>(lMain), static_cast<int16_t>(lMiddle),
                                             static_cast<int16_t>(lSub), strName, false, false),
                  0);
    }
};

TEST_F(PlanQuery, FreeAddressesInRangeOrder)
{
    // The default range is the whole plan, so the search starts at 0/0/0 although the project has
    // no main group 0.
    EXPECT_EQ(Free(TAddressRange(), 2), (std::vector<std::string>{"0/0/0", "0/0/1"}));
    // 1/0/0 is taken, so the list starts at 1/0/1.
    EXPECT_EQ(Free(RangeOf("1/0/-"), 3), (std::vector<std::string>{"1/0/1", "1/0/2", "1/0/3"}));
    EXPECT_EQ(Free(RangeOf("1/-/-"), 1), (std::vector<std::string>{"1/0/1"}));
    EXPECT_EQ(Free(RangeOf("6/-/-"), 1), (std::vector<std::string>{"6/0/0"})) << "a main group not made yet";
    EXPECT_EQ(Free(RangeOf("1/2/5"), 1), std::vector<std::string>{}) << "an address that is taken";
    EXPECT_EQ(Free(RangeOf("1/2/6"), 1), (std::vector<std::string>{"1/2/6"}));
}

TEST_F(PlanQuery, FreeAddressesAtTheEndOfARangeAndInAFullOne)
{
    // Fills 3/0/0 to 3/0/253. Sub group 7 is left out because Setpoint is there already, and
    // making it again would fail the check in Add.
    for (int lSub = 0; lSub <= 253; ++lSub)
        if (lSub != 7)
            Add(3, 0, lSub, "Heating " + std::to_string(lSub));
    EXPECT_EQ(Free(RangeOf("3/0/-"), 5), (std::vector<std::string>{"3/0/254", "3/0/255"}));
    // An address with an empty name counts as taken all the same.
    Add(3, 0, 254, "");
    Add(3, 0, 255, "");
    EXPECT_EQ(Free(RangeOf("3/0/-"), 5), std::vector<std::string>{});
    // With 3/0 full, the search goes on to the next middle group, which need not exist yet.
    EXPECT_EQ(Free(RangeOf("3/-/-"), 1), (std::vector<std::string>{"3/1/0"}));
}

TEST_F(PlanQuery, FindsNamesCaseInsensitivelyInEveryScript)
{
    Add(4, 0, 1, "Кухня свет");           // Cyrillic
    // The query φως ends in ς while the name has the capital Σ; both must fold to the same letter
    // to match.
    Add(4, 0, 2, "ΦΩΣ ΣΑΛΟΝΙΟΥ");         // Greek capitals, final sigma in the fold
    // Folding can change the length: one ß has to match the two letters SS of the query.
    Add(4, 0, 3, "Straße beleuchtung");    // ß folds to ss
    Add(4, 0, 4, "Ｆｕｌｌ width");         // full-width Latin
    EXPECT_EQ(Found("КУХНЯ"), (std::vector<std::string>{"4/0/1 Кухня свет"}));
    EXPECT_EQ(Found("φως"), (std::vector<std::string>{"4/0/2 ΦΩΣ ΣΑΛΟΝΙΟΥ"}));
    EXPECT_EQ(Found("STRASSE"), (std::vector<std::string>{"4/0/3 Straße beleuchtung"}));
    EXPECT_EQ(Found("full"), (std::vector<std::string>{"4/0/4 Ｆｕｌｌ width"}));
    // ǅ is a single titlecase character, neither capital nor small, and must fold to the same text
    // as the capitals.
    EXPECT_EQ(FoldedCase("ǅemal"), FoldedCase("DŽEMAL"));
}

TEST_F(PlanQuery, FindsGroupsAddressesDevicesAndObjectsByNameOrAddress)
{
    // The order is places in the plan first, then devices, then objects. The 1 before "A: switch"
    // is the id of the device that has the object.
    EXPECT_EQ(Found("a"), (std::vector<std::string>{"1/0/0 All off", "1/2/- Upstairs", "1/2/1 Hall",
                                                    "1/2/5 Bath", "3/-/- Heating", "1 Actuator", "1 A: switch",
                                                    "1 B: status"}));
    // A query that reads as an address finds just that place: 1/2/- gives the middle group, not
    // the addresses within it.
    EXPECT_EQ(Found("1/2/-"), (std::vector<std::string>{"1/2/- Upstairs (address)"}));
    EXPECT_EQ(Found("3/0/7"), (std::vector<std::string>{"3/0/7 Setpoint (address)"}));
    EXPECT_EQ(Found("sensor"), (std::vector<std::string>{"2 Sensor"}));
    // A blank query finds nothing, rather than matching every name.
    EXPECT_TRUE(Found("  ").empty());
    EXPECT_TRUE(Found("nothing like it").empty());
}

TEST_F(PlanQuery, ARangeOfTheTreeAndTheUsesOfEachOfItsAddresses)
{
    const TProjectTables project(*Host, TSqliteHost::ProjectDeviceId(1), Host->Devices(1),
                                 TDeviceTables::TScope::GroupAddressTable);
    struct TCase {
        const char* szRange;
        std::vector<std::string> Addresses; // "address uses"
    };
    // Addresses without uses are listed too, with 0. The last two ranges are empty at different
    // levels: main group 1 has no middle group 1, and there is no main group 9.
    const std::vector<TCase> cases = {
        {"1/-/-", {"1/0/0 0", "1/0/9 1", "1/2/1 0", "1/2/5 1"}},
        {"1/2/-", {"1/2/1 0", "1/2/5 1"}},
        {"3/0/7", {"3/0/7 1"}},
        {"1/1/-", {}},
        {"9/-/-", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szRange);
        std::vector<std::string> seen;
        for (const TAddressUses& found : TAddressUses::Within(project, RangeOf(c.szRange)))
            seen.push_back(GrpAddrText(found.pSubGroup->wGrpAddr, TGrpAddrForm::ThreeLevel) + " " +
                           std::to_string(found.Uses.size()));
        EXPECT_EQ(seen, c.Addresses);
        const std::optional<TGroupTreeSnapshot> part = SnapshotWithin(project.Tree, RangeOf(c.szRange));
        // A range without addresses gives no snapshot at all instead of an empty tree, so callers
        // must check before using it.
        ASSERT_EQ(part.has_value(), !c.Addresses.empty());
        if (part) {
            EXPECT_EQ(part->SubGroupCount(), c.Addresses.size());
        }
    }
    // The default range keeps all six addresses.
    EXPECT_EQ(SnapshotWithin(project.Tree, TAddressRange())->SubGroupCount(), 6u);
}

} // namespace
