#include "EtsGruppenAdressen.h"

#include <algorithm>
#include <memory>

#include "Ets2Cdi.h"
#include "EtsDalEnumerate.h"
#include "EtsGroupChain.h"
#include "EtsReport.h"
#include "EtsSubGroupLoadScope.h"
#include "GroupAddressLayout.h"

namespace {

// Raised by both Einlesen and ggfAddGroupAddress, as is the next text, so the words alone do not
// tell which of the two failed; the line in the raised message does.
const char* const NO_ETS2CDI = "TEtsGruppenAdressen::Einlesen: no Ets2Cdi!";
const char* const EINLESEN_FAILED = "TEtsGruppenAdressen::Einlesen()";

// GetAddrFromSubId's answer when a read fails.
constexpr int32_t NO_ADDRESS = -1;

// The one key for the main level: sorting the index and finding a number in the chain both go
// through it, so the two cannot disagree on what a main group's number is.
int32_t MainGroupNumber(const TEtsMainGroup& mainGroup)
{
    return mainGroup.DalMainGroup.MaingroupNumber;
}

// Enumerates the host's main groups of a project (see EtsEnumerate).
template <class TOnRecord>
int32_t ReadMainGroups(TEts2Cdi* pEts2Cdi, int32_t lProjectId, TOnRecord onRecord)
{
    // The project id stands in the parent position and DAL_NO_ID in the record's own, so the host
    // is asked for the children of a project and not for one main group. The caller's onRecord
    // answers true to go on and false to stop.
    return EtsEnumerate<DAL_MAINGROUP>(
        [=](int32_t mode, DAL_MAINGROUP* pRecord) {
            return pEts2Cdi->DalGetMaingroupData(mode, DAL_NO_ID, lProjectId, pRecord);
        },
        onRecord);
}

} // namespace

TEtsGruppenAdressen::TEtsGruppenAdressen(TEts2Cdi* pEts2Cdi, int32_t lDeviceId)
    : pEts2Cdi(pEts2Cdi),
      lDeviceId(lDeviceId),
      lProjectId(0),
      DalDevice(DalZeroRecord<DAL_DEVICE>()),
      pMainGroup(nullptr),
      lMainGroupIndex(-1),
      dwMainGroupAnzahl(0),
      pMainGroupTab{},
      bThreeLevelView(true)
{
}

TEtsGruppenAdressen::~TEtsGruppenAdressen()
{
    EtsChainDestroy(pMainGroup);
}

// ---- model -------------------------------------------------------------------

void TEtsGruppenAdressen::Insert(TEtsMainGroup* pNewMainGroup)
{
    EtsChainAppend(pMainGroup, pNewMainGroup);
}

void TEtsGruppenAdressen::SortMainGroup()
{
    // The count can exceed the slots: with 17 main groups it is 17 while the table has 16 entries,
    // all empty. Without this test the loop below would go through null pointers and past the end
    // of the table.
    if (!EtsIndexUsable(dwMainGroupAnzahl, MAX_MAIN_GROUP_ANZAHL))
        return;
    EtsSortIndex(pMainGroupTab, dwMainGroupAnzahl, MainGroupNumber);
    for (uint32_t i = 0; i < dwMainGroupAnzahl; ++i)
        pMainGroupTab[i]->SortMiddleGroup();
}

TEtsMainGroup* TEtsGruppenAdressen::GetMainGroupFirst()
{
    // The cursor is a member, and the Load... drivers walk with it too. Calling one of them inside
    // a First/Next loop moves the position of that loop.
    return EtsIndexFirst(pMainGroupTab, dwMainGroupAnzahl, MAX_MAIN_GROUP_ANZAHL, lMainGroupIndex);
}

TEtsMainGroup* TEtsGruppenAdressen::GetMainGroupNext()
{
    return EtsIndexNext(pMainGroupTab, dwMainGroupAnzahl, MAX_MAIN_GROUP_ANZAHL, lMainGroupIndex);
}

TEtsMiddleGroup* TEtsGruppenAdressen::GetMiddleGroupFirst(TEtsMainGroup* pGroup)
{
    return pGroup ? pGroup->GetMiddleGroupFirst() : nullptr;
}

TEtsMiddleGroup* TEtsGruppenAdressen::GetMiddleGroupNext(TEtsMainGroup* pGroup)
{
    return pGroup ? pGroup->GetMiddleGroupNext() : nullptr;
}

TEtsSubGroup* TEtsGruppenAdressen::GetSubGroupFirst(TEtsMiddleGroup* pGroup)
{
    return pGroup ? pGroup->GetSubGroupFirst() : nullptr;
}

TEtsSubGroup* TEtsGruppenAdressen::GetSubGroupNext(TEtsMiddleGroup* pGroup)
{
    return pGroup ? pGroup->GetSubGroupNext() : nullptr;
}

TEtsMainGroup* TEtsGruppenAdressen::GetMainGrpInfo(int16_t wMainGroupNr) const
{
    // Walking the chain instead of the index keeps main groups findable when there are too many
    // for the index, or when a load broke off before the index was built.
    return EtsChainFindNumber(pMainGroup, wMainGroupNr, MainGroupNumber);
}

uint16_t TEtsGruppenAdressen::GetGrpAddr(int32_t lSubGroupId) const
{
    return EtsChainGrpAddr(pMainGroup, lSubGroupId);
}

std::string TEtsGruppenAdressen::GrpAddrString(int32_t lSubGroupId) const
{
    // With main 1, middle 2 and sub 3 the value is 2563: the three-level form is "1/2/3", the
    // two-level form "1/515", since 2 * 256 + 3 = 515.
    return GrpAddrText(GetGrpAddr(lSubGroupId), bThreeLevelView ? TGrpAddrForm::ThreeLevel : TGrpAddrForm::TwoLevel);
}

int32_t TEtsGruppenAdressen::GetAddrFromSubId(int32_t lSubGroupId) const
{
    if (pEts2Cdi == nullptr)
        return NO_ADDRESS;
    DAL_SUBGROUP subGroup = DalZeroRecord<DAL_SUBGROUP>();
    // The climb has to start at the sub group, because each record names only its parent: the sub
    // group gives the middle group's id, and that record gives the main group's id.
    if (pEts2Cdi->DalGetSubgroupData(DAL_MODE_BY_ID, lSubGroupId, DAL_NO_ID, &subGroup) != DAL_RECORD)
        return NO_ADDRESS;
    DAL_MIDDLEGROUP middleGroup = DalZeroRecord<DAL_MIDDLEGROUP>();
    if (pEts2Cdi->DalGetMiddlegroupData(DAL_MODE_BY_ID, subGroup.MiddlegroupId, DAL_NO_ID, &middleGroup) != DAL_RECORD)
        return NO_ADDRESS;
    DAL_MAINGROUP mainGroup = DalZeroRecord<DAL_MAINGROUP>();
    if (pEts2Cdi->DalGetMaingroupData(DAL_MODE_BY_ID, middleGroup.MaingroupId, DAL_NO_ID, &mainGroup) != DAL_RECORD)
        return NO_ADDRESS;

    // Host numbers are not range-checked: the sum wraps in 32 bits instead
    // of overflowing.
    const uint32_t dwAddr = static_cast<uint32_t>(mainGroup.MaingroupNumber) * 2048u +
                            static_cast<uint32_t>(middleGroup.MiddlegroupNumber) * 256u +
                            static_cast<uint32_t>(subGroup.SubgroupNumber);
    // Numbers 1, 2 and 3 give 2048 + 512 + 3 = 2563. A main number of -1 with zeros below wraps to
    // 0xFFFFF800 and is returned as -2048.
    return static_cast<int32_t>(dwAddr);
}

// ---- loading -------------------------------------------------------------------

void TEtsGruppenAdressen::Einlesen(int32_t lLoadDeviceId)
{
    // Every middle group below takes its nodes from one supply.
    const TEtsSubGroupLoadScope loadScope;
    DiscardMainGroups();
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);
    if (!ReadProject(lLoadDeviceId))
        ETS_RAISE("TEtsGruppenAdressen::Einlesen: no DalGetDeviceData()!");

    // The chain's last node, kept rather than looked for at each append.
    TEtsMainGroup* pLast = nullptr;
    const int32_t lResult = ReadMainGroups(pEts2Cdi, lProjectId, [this, &pLast](const DAL_MAINGROUP& record) {
        pLast = InsertFullyLoaded(record, pLast);
        return true;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    // Every main group was loaded whole just now and sorted the levels below.
    if (!RebuildMainIndex(false))
        ETS_RAISE("TEtsGruppenAdressen::Einlesen(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!");
}

void TEtsGruppenAdressen::LoadAll(int32_t lLoadDeviceId)
{
    Einlesen(lLoadDeviceId > 0 ? lLoadDeviceId : lDeviceId);
}

bool TEtsGruppenAdressen::LoadAllMainGroups(int32_t lLoadDeviceId)
{
    return EtsCatchLoadFailure([this, lLoadDeviceId] {
        // Stored before anything can fail, so a later LoadAll(0) uses this device even if the
        // present load does not succeed.
        lDeviceId = lLoadDeviceId;
        DiscardMainGroups();
        if (pEts2Cdi == nullptr)
            EtsRaisePlain("TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen: no Ets2Cdi!");
        if (!ReadProject(lLoadDeviceId))
            EtsRaisePlain("TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen: no DalGetDeviceData()!");

        const int32_t lResult = ReadMainGroups(pEts2Cdi, lProjectId, [this](const DAL_MAINGROUP& record) {
            // Unlike InsertFullyLoaded, this does not call the node's Einlesen; the lower levels
            // are left to the on-demand loads.
            Insert(NewMainGroup(record));
            return true;
        });
        if (lResult != DAL_NO_MORE)
            EtsRaisePlain("TEtsGruppenAdressenA::LoadAllMainGroups()");
        if (!RebuildMainIndex())
            EtsRaisePlain(
                "TEtsGruppenAdressenA::LoadAllMainGroups::Einlesen(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!");
        return true;
    });
}

bool TEtsGruppenAdressen::LoadAllMiddleGroups()
{
    return EtsCatchLoadFailure([this] { return DriveMiddleGroupLoads(false); });
}

bool TEtsGruppenAdressen::LoadMidSubGroups()
{
    return EtsCatchLoadFailure([this] { return DriveMiddleGroupLoads(true); });
}

bool TEtsGruppenAdressen::LoadMiddleGroups(int32_t lMainGroupId)
{
    return EtsCatchLoadFailure([this, lMainGroupId] {
        // On a hit the cursor stays at the main group found, so a following GetMainGroupNext
        // continues behind it.
        for (TEtsMainGroup* pGroup = GetMainGroupFirst(); pGroup; pGroup = GetMainGroupNext())
            if (pGroup->DalMainGroup.MaingroupId == lMainGroupId) {
                pGroup->LoadMiddleGroups();
                return true;
            }
        return false;
    });
}

bool TEtsGruppenAdressen::LoadSubGroups(int32_t lMiddleGroupId)
{
    return EtsCatchLoadFailure([this, lMiddleGroupId] {
        // Searches only what is already in memory and reads nothing from the host until the middle
        // group is found.
        for (TEtsMainGroup* pMain = GetMainGroupFirst(); pMain; pMain = GetMainGroupNext())
            for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle;
                 pMiddle = pMain->GetMiddleGroupNext())
                if (pMiddle->DalMiddleGroup.MiddlegroupId == lMiddleGroupId) {
                    pMiddle->LoadSubGroups();
                    return true;
                }
        return false;
    });
}

// ---- adding ----------------------------------------------------------------------

void TEtsGruppenAdressen::ggfAddGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMainGroupNr,
                                             int16_t wMiddleGroupNr, int16_t wSubGroupNr, int32_t lSubGroupId)
{
    if (lProjectId == 0)
        ETS_RAISE("TEtsGruppenAdressen::ggfAddGroupAddress(): lProjectId == 0");
    if (TEtsMainGroup* pFound = GetMainGrpInfo(wMainGroupNr)) {
        pFound->ggfAddGroupAddress(pSubGroupResult, wMiddleGroupNr, wSubGroupNr, lSubGroupId);
        return;
    }
    if (pEts2Cdi == nullptr)
        ETS_RAISE(NO_ETS2CDI);

    const int32_t lNumber = wMainGroupNr;
    const int32_t lResult = ReadMainGroups(pEts2Cdi, lProjectId, [this, lNumber](const DAL_MAINGROUP& record) {
        if (record.MaingroupNumber != lNumber)
            return true;
        InsertFullyLoaded(record, nullptr);
        return false;
    });
    if (lResult != DAL_NO_MORE)
        ETS_RAISE(EINLESEN_FAILED);
    if (!RebuildMainIndex())
        ETS_RAISE("TEtsGruppenAdressen::ggfAddGroupAddress(): dwMainGroupAnzahl > MAX_MAIN_GROUP_ANZAHL!");

    const TEtsMainGroup* pMain = GetMainGrpInfo(wMainGroupNr);
    const TEtsMiddleGroup* pMiddle = pMain ? pMain->GetMiddleGrpInfo(wMiddleGroupNr) : nullptr;
    pSubGroupResult = pMiddle ? pMiddle->GetSubGrpInfo(wSubGroupNr) : nullptr;
}

bool TEtsGruppenAdressen::CreateGroupAddress(TEtsSubGroup*& pSubGroupResult, int16_t wMainGroupNr,
                                             int16_t wMiddleGroupNr, int16_t wSubGroupNr, std::string strName)
{
    // Both states would make ggfAddGroupAddress raise; testing them first turns them into a plain
    // false, before the host has created anything.
    if (lProjectId == 0 || pEts2Cdi == nullptr)
        return false;
    const int32_t lNewId =
        pEts2Cdi->CoCreateGroupAddress(lProjectId, wMainGroupNr, wMiddleGroupNr, wSubGroupNr, strName, false, false);
    if (lNewId == DAL_NO_ID) // nothing created
        return false;
    // The host must have the address before this call, which may read it back from there. The true
    // below reports the creation; pSubGroupResult is a separate answer taken from the look-up.
    ggfAddGroupAddress(pSubGroupResult, wMainGroupNr, wMiddleGroupNr, wSubGroupNr, lNewId);
    return true;
}

// ---- helpers ---------------------------------------------------------------------

// Empties the tree; the slots are cleared too, so they never name a
// discarded main group.
void TEtsGruppenAdressen::DiscardMainGroups()
{
    dwMainGroupAnzahl = 0;
    lMainGroupIndex = -1;
    EtsChainDestroy(pMainGroup);
    std::fill(std::begin(pMainGroupTab), std::end(pMainGroupTab), nullptr);
}

// Reads the device record into DalDevice and takes its project id; false
// when the host does not deliver it.
bool TEtsGruppenAdressen::ReadProject(int32_t lLoadDeviceId)
{
    // Callers test pEts2Cdi first, since it is used here unchecked. The project id is taken over
    // only after a successful read, so a failing one leaves lProjectId at its earlier value.
    if (pEts2Cdi->DalGetDeviceData(DAL_MODE_BY_ID, lLoadDeviceId, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID, DAL_NO_ID,
                                   &DalDevice) != DAL_RECORD)
        return false;
    lProjectId = DalDevice.ProjectId;
    return true;
}

TEtsMainGroup* TEtsGruppenAdressen::NewMainGroup(const DAL_MAINGROUP& record) const
{
    // Nothing owns the new node yet: the caller has to hand it to Insert or to a smart pointer at
    // once.
    return new TEtsMainGroup(pEts2Cdi, &record);
}

// Reads the new main group whole before it enters the chain: when its load
// raises, it is freed and the chain stays as it was.
TEtsMainGroup* TEtsGruppenAdressen::InsertFullyLoaded(const DAL_MAINGROUP& record, TEtsMainGroup* pLast)
{
    std::unique_ptr<TEtsMainGroup> pNew(NewMainGroup(record));
    pNew->Einlesen();
    if (pLast == nullptr)
        pLast = EtsChainLast(pMainGroup);
    return EtsChainAppendAfter(pMainGroup, pLast, pNew.release());
}

bool TEtsGruppenAdressen::RebuildMainIndex(bool bSortBelow)
{
    // The index is filled from the chain, which is in load order, so a sort has to follow. A chain
    // that does not fit returns before any sorting.
    if (!EtsRebuildFixedIndex(pMainGroupTab, dwMainGroupAnzahl, pMainGroup))
        return false;
    if (bSortBelow)
        SortMainGroup();
    else
        EtsSortIndex(pMainGroupTab, dwMainGroupAnzahl, MainGroupNumber);
    return true;
}

// The drive of LoadAllMiddleGroups (and, with bWithSubGroups, of
// LoadMidSubGroups) over the main index; false when it is empty.
bool TEtsGruppenAdressen::DriveMiddleGroupLoads(bool bWithSubGroups)
{
    TEtsMainGroup* pMain = GetMainGroupFirst();
    if (pMain == nullptr)
        return false;
    for (; pMain; pMain = GetMainGroupNext()) {
        // Has to come before the inner loop, which can only visit middle groups that are already
        // loaded. An exception from either load ends the whole drive and is caught by the public
        // method that started it.
        pMain->LoadMiddleGroups();
        if (!bWithSubGroups)
            continue;
        for (TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst(); pMiddle; pMiddle = pMain->GetMiddleGroupNext())
            pMiddle->LoadSubGroups();
    }
    return true;
}
