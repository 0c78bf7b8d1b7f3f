// A caller's program: loads the tree of a small project from the scripted
// host double, walks it, creates an address and reads it back by its id.
// Exits 0 when every answer is the expected one, else 1 naming the first
// difference.
#include <iostream>
#include <string>

#include "EtsGruppenAdressen.h"
#include "ScriptedHost.h"

namespace {

int failures = 0;

void Expect(bool bHolds, const std::string& strWhat)
{
    if (!bHolds) {
        std::cerr << "caller: wrong: " << strWhat << "\n";
        ++failures;
    }
}

} // namespace

int main()
{
    TScriptedHost host;
    host.AddDevice(7, 1);
    host.AddGroupAddress(1, 1, 2, 5, 501, "Hall light");
    host.AddGroupAddress(1, 3, 0, 9, 502, "Setpoint");

    TEtsGruppenAdressen root(&host, 7);
    root.Einlesen(7);
    int lSubGroups = 0;
    for (TEtsMainGroup* pMain = root.GetMainGroupFirst(); pMain; pMain = root.GetMainGroupNext())
        for (TEtsMiddleGroup* pMiddle = root.GetMiddleGroupFirst(pMain); pMiddle;
             pMiddle = root.GetMiddleGroupNext(pMain))
            for (TEtsSubGroup* pSub = root.GetSubGroupFirst(pMiddle); pSub; pSub = root.GetSubGroupNext(pMiddle))
                ++lSubGroups;
    Expect(lSubGroups == 2, "sub groups loaded: " + std::to_string(lSubGroups));
    Expect(root.GrpAddrString(501) == "1/2/5", "text of 501: " + root.GrpAddrString(501));

    TEtsSubGroup* pCreated = nullptr;
    Expect(root.CreateGroupAddress(pCreated, 4, 1, 200, "Gallery spot"), "CreateGroupAddress answered false");
    Expect(pCreated != nullptr && pCreated->wGrpAddr == (4 << 11 | 1 << 8 | 200), "created node");
    if (pCreated != nullptr)
        Expect(root.GrpAddrString(pCreated->DalSubGroup.SubgroupId) == "4/1/200", "text of the created address");

    if (failures == 0)
        std::cout << "caller: tree of " << lSubGroups << " addresses loaded, 4/1/200 created\n";
    return failures == 0 ? 0 : 1;
}
