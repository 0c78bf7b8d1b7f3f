// Change sets over two small projects drawn from the fuzzer's bytes: applying
// the difference of A and B to a database holding A gives B, its inverse
// gives A back, and the difference by address gives B with A's ids where the
// addresses agree. A change set applied a second time is refused (A's rows
// are gone) and leaves the database as it was. The change set's JSON form
// reads back as the same change set, and the rest of the input, read as a
// change set's JSON, is either one or refused with a THostError.
#include <cstddef>
#include <cstdint>

#include "ChangeSetApply.h"
#include "ChangeSetJson.h"
#include "FuzzExpect.h"
#include "FuzzInput.h"
#include "HostError.h"
#include "ProjectDiff.h"
#include "ProjectError.h"
#include "ProjectModelReader.h"
#include "SmallProjects.h"
#include "SqliteHost.h"

namespace {

TProjectModel Now(TSqliteHost& host)
{
    return ReadProjectModel(host.Database(), 1);
}

TProjectModel EmptyProject()
{
    TProjectModel empty;
    empty.lProjectId = 1;
    empty.strName = "Small";
    return empty;
}

// One database for every input (its statements compiled once), holding
// project 1: emptied through a change set before each input, so every
// input starts from the same content.
TSqliteHost& EmptyProjectDatabase()
{
    static TSqliteHost* pHost = [] {
        auto* pNew = new TSqliteHost(":memory:", TSqliteHost::TOpenMode::Create);
        WriteSmallProject(*pNew, EmptyProject());
        return pNew;
    }();
    ApplyChangeSet(pHost->Database(), DiffProjects(Now(*pHost), EmptyProject()));
    return *pHost;
}

void ExpectRefusedAgain(TSqliteHost& host, const TChangeSet& changes, const TProjectModel& now)
{
    if (changes.Empty())
        return;
    try {
        ApplyChangeSet(host.Database(), changes);
        FuzzExpect(false, "a change set applied twice");
    } catch (const TProjectError&) {
    }
    FuzzExpect(Now(host).SameContent(now), "a refused change set wrote something");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    TFuzzInput input(pData, dwSize);
    // A length byte and the bytes the two projects are drawn from; then the
    // text read as a change set.
    const std::string strDrawBytes = input.Text();
    TFuzzInput drawInput(reinterpret_cast<const uint8_t*>(strDrawBytes.data()), strDrawBytes.size());
    TSmallProjectDraw draw([&drawInput] { return drawInput.Byte(); });
    const TProjectModel a = draw.Project();
    const TProjectModel b = draw.Project();

    TSqliteHost& host = EmptyProjectDatabase();
    ApplyChangeSet(host.Database(), DiffProjects(EmptyProject(), a));
    FuzzExpect(Now(host).SameContent(a), "the first project did not read back as written");

    const TChangeSet changes = DiffProjects(a, b);
    FuzzExpect(ChangeSetFromJson(ChangeSetAsJson(changes).dump()) == changes, "the JSON form read back otherwise");
    FuzzExpect(ChangeSetJsonText(changes) == ChangeSetAsJson(changes).dump(), "the JSON text differs from dump()");
    ApplyChangeSet(host.Database(), changes);
    FuzzExpect(Now(host).SameContent(b), "apply(diff(A, B)) to A did not give B");
    FuzzExpect(DiffProjects(b, Now(host)).Empty(), "B and its copy differ");
    ExpectRefusedAgain(host, changes, b);

    ApplyChangeSet(host.Database(), changes.Inverse());
    FuzzExpect(Now(host).SameContent(a), "the inverse did not give A back");

    ApplyChangeSet(host.Database(), DiffProjects(a, b, TProjectMatch::ByAddress));
    FuzzExpect(Now(host).SameContent(WithGroupIdsOf(a, b)), "the difference by address did not give B");

    try {
        const TChangeSet read = ChangeSetFromJson(input.Rest());
        FuzzExpect(ChangeSetFromJson(ChangeSetAsJson(read).dump()) == read, "a change set read did not write back");
        FuzzExpect(ChangeSetJsonText(read) == ChangeSetAsJson(read).dump(), "the JSON text of a read one differs");
    } catch (const THostError&) {
    }
    return 0;
}
