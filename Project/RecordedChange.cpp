#include "RecordedChange.h"

#include "ChangeHistory.h"
#include "ProjectDiff.h"

TRecordedChange::TRecordedChange(TSqliteDatabase& db, int32_t lProjectIdArg, TModelScope scope)
    : Db(db), Writing(db), lProjectId(lProjectIdArg), Scope(std::move(scope)),
      Before(ReadProjectModelPart(db, lProjectId, Scope))
{
}

TChangeSet TRecordedChange::Commit(const std::string& strCommand)
{
    TProjectModel after = ReadProjectModelPart(Db, lProjectId, Scope);
    after.Form = Before.Form; // the stored form is no row of the plan (a simple list's first import sets it)
    const TChangeSet changes = DiffProjects(Before, after);
    TChangeHistory(Db).Record(changes, strCommand);
    Writing.Commit();
    return changes;
}
