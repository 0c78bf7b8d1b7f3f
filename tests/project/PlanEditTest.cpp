// The plan edits on the host test project: planned and applied, read back
// through the library's tree load and device tables; refused edits leave
// the database as it was; every change is one line in the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "EtsGruppenAdressen.h"
#include "EtsMainGroup.h"
#include "EtsMiddleGroup.h"
#include "EtsSubGroup.h"
#include "HostFixture.h"
#include "PlanEditRun.h"
#include "PlanError.h"
#include "SqliteTransaction.h"

namespace {

// Parse gives no range for text it cannot read and puts the reason in strWhy. Throwing it makes a
// mistyped range fail the test with that reason. It is not a TPlanError, so Refusal's handler does
// not take it for a refused edit.
TAddressRange RangeOf(const std::string& strText)
{
    std::string strWhy;
    const std::optional<TAddressRange> range = TAddressRange::Parse(strText, false, strWhy);
    if (!range)
        throw std::invalid_argument(strWhy);
    return *range;
}

// Edits go in through Run, and their effect is read back by two helpers that each build a new tree
// from the database. What they return is therefore what was stored, not what an earlier tree still
// held in memory.
class PlanEdit : public THostFixture {
protected:
    // "address name id" of every address as the library's full load shows it.
    std::vector<std::string> LoadedAddresses()
    {
        TEtsGruppenAdressen tree(Host.get(), TSqliteHost::ProjectDeviceId(1));
        tree.LoadAll(TSqliteHost::ProjectDeviceId(1));
        std::vector<std::string> lines;
        // The Next calls take no position, so each parent object keeps its own place in the walk.
        // A second walk over the same parent inside these loops would disturb the first.
        for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext())
            for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle;
                 pMiddle = pMain->GetMiddleGroupNext())
                for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                    lines.push_back(GrpAddrText(pSub->GetGrpAddr(), TGrpAddrForm::ThreeLevel) + " " +
                                    EtsRecordText(pSub->DalSubGroup.Name) + " " +
                                    std::to_string(int32_t{pSub->DalSubGroup.SubgroupId}));
        return lines;
    }
    // Device 1's group address table as the library computes it.
    std::list<uint16_t> GroupAddressTable()
    {
        TEtsGruppenAdressen tree(Host.get(), 1);
        tree.LoadAll(1);
        // Maps sub group id to packed address. The table calculation takes it beside the device,
        // so a moved group shows its new address under its old id.
        std::map<int32_t, uint16_t> addresses;
        for (TEtsMainGroup* pMain = tree.GetMainGroupFirst(); pMain; pMain = tree.GetMainGroupNext())
            for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle;
                 pMiddle = pMain->GetMiddleGroupNext())
                for (TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst(); pSub; pSub = pMiddle->GetSubGroupNext())
                    addresses[int32_t{pSub->DalSubGroup.SubgroupId}] = pSub->GetGrpAddr();
        TEtsDeviceParam device(Host.get(), 1);
        TEtsDeviceGrpAddrInfo tables(&device, &addresses);
        std::list<uint16_t> table;
        // 0 means success. The check does not end the helper, so after a failure the caller still
        // compares whatever the table holds.
        EXPECT_EQ(tables.GetDataForGrpAddrTabelle(table), 0);
        return table;
    }
    // Plans and applies in one call for project 1; with bDryRun set the edit is planned and
    // returned, but the database stays as it is.
    TPlanEdit Run(const std::function<TPlanEdit(TPlanEditor&)>& plan, bool bDryRun = false)
    {
        return RunPlanEdit(*Host, 1, plan, bDryRun);
    }
    // The kind and message of the TPlanError the plan raises; the database
    // must be unchanged.
    std::pair<TPlanError::TKind, std::string> Refusal(const std::function<TPlanEdit(TPlanEditor&)>& plan)
    {
        // Taken before the plan runs, so that the comparison in the handler covers the planning as
        // well as the applying.
        const std::string strBefore = DumpDatabase(*Host);
        try {
            Run(plan);
        } catch (const TPlanError& error) {
            EXPECT_EQ(DumpDatabase(*Host), strBefore);
            return {error.Kind, error.what()};
        }
        // Reached only when Run returns normally, since the handler returns by itself. The pair
        // below merely gives the caller something to go on with; the test has failed already.
        ADD_FAILURE() << "the edit was not refused";
        return {TPlanError::TKind::Invalid, ""};
    }
    TBoxRecorder Boxes;
};

// The hex values are packed addresses: 1/2/5 is 0x0800 + 0x0200 + 5 = 0x0A05, and at 5/2/5 it is
// 0x2800 + 0x0200 + 5 = 0x2A05. The table ascends by value, so 3/0/7 (0x1807), last before the
// move, comes first after it.
TEST_F(PlanEdit, MovedMainGroupKeepsItsIdsAndTheDeviceTablesFollow)
{
    // 1/0/9, 1/2/5, 3/0/7 before
    EXPECT_EQ(GroupAddressTable(), (std::list<uint16_t>{0x0809, 0x0A05, 0x1807}));
    const TPlanEdit edit = Run([](TPlanEditor& e) { return e.Move(RangeOf("1/-/-"), RangeOf("5/-/-")); });
    // Stops the test on a mismatch, as entry 3 is read next. The entries follow the old addresses:
    // 1/0/0, 1/0/9, 1/2/1, 1/2/5.
    ASSERT_EQ(edit.Moved.size(), 4u);
    EXPECT_EQ(edit.Moved[3].lId, 1205);
    EXPECT_EQ(edit.Moved[3].From.ToString(), "1/2/5");
    EXPECT_EQ(edit.Moved[3].To.ToString(), "5/2/5");
    EXPECT_EQ(edit.Summary(), "move 1/-/- 'Lighting' to 5/-/- (4 group addresses, ids kept)");
    EXPECT_EQ(LoadedAddresses(), (std::vector<std::string>{"2/1/4 Shutter up 2104", "3/0/7 Setpoint 3007",
                                                           "5/0/0 All off 1000", "5/0/9 Corridor 1009",
                                                           "5/2/1 Hall 1201", "5/2/5 Bath 1205"}));
    EXPECT_EQ(GroupAddressTable(), (std::list<uint16_t>{0x1807, 0x2809, 0x2A05}));
}

TEST_F(PlanEdit, MovesOfAddressesAndMiddleGroupsMakeOrJoinTheirTarget)
{
    struct TCase {
        const char* szFrom;
        const char* szTo;
        std::vector<std::string> Addresses;
    };
    // Each case lists the whole plan after the move, not just the moved part, so an address lost,
    // doubled or moved by mistake also fails it. The ids stay the same throughout.
    const std::vector<TCase> cases = {
        // into a main group that does not exist yet: main 7 and middle 7/3 are made
        {"1/2/5", "7/3/200", {"1/0/0 All off 1000", "1/0/9 Corridor 1009", "1/2/1 Hall 1201",
                              "2/1/4 Shutter up 2104", "3/0/7 Setpoint 3007", "7/3/200 Bath 1205"}},
        // a middle group into an existing one: no address collides
        {"1/0/-", "3/0/-", {"1/2/1 Hall 1201", "1/2/5 Bath 1205", "2/1/4 Shutter up 2104", "3/0/0 All off 1000",
                            "3/0/7 Setpoint 3007", "3/0/9 Corridor 1009"}},
        // a middle group to a free number of another main group, whole
        {"1/2/-", "2/6/-", {"1/0/0 All off 1000", "1/0/9 Corridor 1009", "2/1/4 Shutter up 2104",
                            "2/6/1 Hall 1201", "2/6/5 Bath 1205", "3/0/7 Setpoint 3007"}},
        // a main group into an existing one: middle 0 joins, middle 2 moves
        {"1/-/-", "3/-/-", {"2/1/4 Shutter up 2104", "3/0/0 All off 1000", "3/0/7 Setpoint 3007",
                            "3/0/9 Corridor 1009", "3/2/1 Hall 1201", "3/2/5 Bath 1205"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.szFrom) + " -> " + c.szTo);
        // Each case needs the original plan: the second expects Bath at 1/2/5, which the first has
        // moved to 7/3/200. The host goes first so that it no longer holds the file when the file
        // is removed; SetUp then builds the project again.
        Host.reset();
        std::filesystem::remove(strDbPath);
        SetUp();
        Run([&](TPlanEditor& e) { return e.Move(RangeOf(c.szFrom), RangeOf(c.szTo)); });
        EXPECT_EQ(LoadedAddresses(), c.Addresses);
    }
}

TEST_F(PlanEdit, RefusedMovesNameWhyAndChangeNothing)
{
    // Gives main group 3 an address that 1/0/9 would land on. Without it, joining 1/0 or main
    // group 1 to main group 3 meets no collision, as the test above shows. A result above 0 means
    // the address was made.
    ASSERT_GT(Host->CoCreateGroupAddress(1, 3, 0, 9, "Clash", false, false), 0);
    struct TCase {
        const char* szFrom;
        const char* szTo;
        TPlanError::TKind Kind;
        const char* szWhy;
    };
    using K = TPlanError::TKind;
    // Only 1/0/9 collides when main group 1 goes to 3: 3/0/0 is free and main group 3 has no
    // middle group 2. One collision is enough to refuse the whole move.
    const std::vector<TCase> cases = {
        {"1/2/5", "3/0/7", K::Collision, "cannot move group address 1/2/5 to 3/0/7: 3/0/7 'Setpoint' (id 3007) is there already"},
        {"1/-/-", "3/-/-", K::Collision, "cannot move main group 1/-/- to 3/-/-: 1 group address is there already: 3/0/9 'Clash'"},
        {"1/0/-", "3/0/-", K::Collision, "3/0/9 'Clash'"},
        {"1/2/9", "4/0/0", K::NotFound, "project 1 has no group address 1/2/9"},
        {"6/-/-", "7/-/-", K::NotFound, "project 1 has no main group 6/-/-"},
        {"1/2/-", "4/-/-", K::Invalid, "a middle group moves onto a middle group, not onto main group 4/-/-"},
        {"1/2/-", "1/2/-", K::Invalid, "middle group 1/2/- is at 1/2/- already"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.szFrom) + " -> " + c.szTo);
        const auto refusal = Refusal([&](TPlanEditor& e) { return e.Move(RangeOf(c.szFrom), RangeOf(c.szTo)); });
        EXPECT_EQ(refusal.first, c.Kind);
        // The expected text need only occur in the message; the 1/0/- case gives just the
        // colliding address.
        EXPECT_NE(refusal.second.find(c.szWhy), std::string::npos) << refusal.second;
    }
}

TEST_F(PlanEdit, DeleteOfALinkedAddressIsRefusedUnlessTheLinksGoToo)
{
    // The second argument says whether links may be removed too. With false, the one link on 1/2/5
    // is enough to refuse the whole middle group, although 1/2/1 has none.
    const auto refusal = Refusal([](TPlanEditor& e) { return e.Delete(RangeOf("1/2/-"), false); });
    EXPECT_EQ(refusal.first, TPlanError::TKind::Linked);
    EXPECT_EQ(refusal.second, "middle group 1/2/- 'Upstairs' is linked 1 time: 1/2/5 by device 1 'Actuator' object 0 "
                              "'A: switch'");

    const TPlanEdit edit = Run([](TPlanEditor& e) { return e.Delete(RangeOf("1/2/-"), true); });
    ASSERT_EQ(edit.Unlinked.size(), 1u);
    EXPECT_EQ(edit.Unlinked[0].lDeviceObjectId, 20001);
    EXPECT_EQ(edit.Deleted.size(), 2u);
    EXPECT_EQ(edit.Summary(), "delete 1/2/- 'Upstairs' (2 group addresses, 1 link)");
    // 0x0A05 (1/2/5) has left device 1's table along with its link; the two other addresses stay.
    EXPECT_EQ(GroupAddressTable(), (std::list<uint16_t>{0x0809, 0x1807}));
    EXPECT_EQ(LoadedAddresses().size(), 4u);

    Run([](TPlanEditor& e) { return e.Delete(RangeOf("2/1/4"), false); }); // unlinked: no --unlink needed
    EXPECT_EQ(LoadedAddresses().size(), 3u);
    // A default range stands for the whole plan. Deleting that is refused as invalid even when
    // links may go too.
    EXPECT_EQ(Refusal([](TPlanEditor& e) { return e.Delete(TAddressRange(), true); }).first,
              TPlanError::TKind::Invalid);
}

TEST_F(PlanEdit, RenamesEachLevelAndRefusesNamesARecordCannotHold)
{
    Run([](TPlanEditor& e) { return e.Rename(RangeOf("1/2/5"), "Bathroom"); });
    Run([](TPlanEditor& e) { return e.Rename(RangeOf("1/2/-"), "First floor"); });
    // The short form 1/- names the main group just as 1/-/- does; the summary writes it in full.
    const TPlanEdit edit = Run([](TPlanEditor& e) { return e.Rename(RangeOf("1/-"), "Licht"); });
    EXPECT_EQ(edit.Summary(), "rename 1/-/- 'Lighting' to 'Licht'");
    DAL_SUBGROUP sub;
    // The records are fetched by the ids the groups had before: 1205, 120 and 10. This shows that
    // a rename changes the row in place.
    ASSERT_EQ(Host->DalGetSubgroupData(3, 1205, -1, &sub), 0);
    EXPECT_EQ(EtsRecordText(sub.Name), "Bathroom");
    DAL_MIDDLEGROUP middle;
    ASSERT_EQ(Host->DalGetMiddlegroupData(3, 120, -1, &middle), 0);
    EXPECT_EQ(EtsRecordText(middle.Name), "First floor");
    DAL_MAINGROUP main;
    ASSERT_EQ(Host->DalGetMaingroupData(3, 10, 1, &main), 0);
    EXPECT_EQ(EtsRecordText(main.Name), "Licht");

    // Three names that cannot be stored: one too long, one ending in a lone UTF-8 lead byte, and
    // one with a zero byte inside. The last needs the explicit length 5, or the string would stop
    // after "nul".
    for (const std::string& strName : {std::string(100, 'x'), std::string("bad \xC3"), std::string("nul\0x", 5)}) {
        const auto refusal = Refusal([&](TPlanEditor& e) { return e.Rename(RangeOf("1/2/5"), strName); });
        EXPECT_EQ(refusal.first, TPlanError::TKind::Invalid) << refusal.second;
    }
    EXPECT_EQ(Refusal([](TPlanEditor& e) { return e.Rename(RangeOf("4/-/-"), "x"); }).first,
              TPlanError::TKind::NotFound);
}

TEST_F(PlanEdit, EveryChangeIsALineInTheLogFileAndADryRunWritesNothing)
{
    const std::string strLog = Dir.File("Test House.log");
    // Compares the file's bytes rather than a dump of its tables, so a dry run may not write to it
    // at all.
    const std::string strBefore = ReadWholeFile(strDbPath);
    const TPlanEdit planned =
        Run([](TPlanEditor& e) { return e.Move(RangeOf("1/2/-"), RangeOf("4/0/-")); }, true);
    EXPECT_EQ(planned.Moved.size(), 2u) << "a dry run answers the same edit";
    EXPECT_EQ(ReadWholeFile(strDbPath), strBefore);
    EXPECT_FALSE(std::filesystem::exists(strLog));

    Run([](TPlanEditor& e) { return e.Move(RangeOf("1/2/-"), RangeOf("4/0/-")); });
    // Depends on the move before it: Bath is found at 4/0/5 only because 1/2/- has become 4/0/-.
    Run([](TPlanEditor& e) { return e.Rename(RangeOf("4/0/5"), "Bathroom"); });
    const std::string strText = ReadWholeFile(strLog);
    // The leading tab and the newline pin the end of a log line, leaving whatever stands before
    // the tab open.
    EXPECT_NE(strText.find("\tmove 1/2/- 'Upstairs' to 4/0/- (2 group addresses, ids kept)\n"), std::string::npos)
        << strText;
    EXPECT_NE(strText.find("\trename 4/0/5 'Bath' to 'Bathroom'\n"), std::string::npos) << strText;
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(PlanEdit, AnEditDescribedAsDataAppliesInTheCallersTransaction)
{
    // Declared outside the block because it has to outlive the transaction that is rolled back;
    // the same edit is applied again below.
    TPlanEdit edit;
    {
        TSqliteTransaction transaction(Host->Database());
        edit = TPlanEditor(Host->Database(), 1).Move(RangeOf("3/0/7"), RangeOf("3/0/8"));
        ApplyPlanEdit(Host->Database(), edit);
        // not committed: rolled back
    }
    EXPECT_EQ(LoadedAddresses().back(), "3/0/7 Setpoint 3007");
    // The edit still fits, since the rollback put back the plan it was made from. This time the
    // commit keeps the change.
    TSqliteTransaction transaction(Host->Database());
    ApplyPlanEdit(Host->Database(), edit);
    transaction.Commit();
    // Setpoint has the highest address both before and after, so it is the last line either way.
    EXPECT_EQ(LoadedAddresses().back(), "3/0/8 Setpoint 3007");
}

} // namespace
