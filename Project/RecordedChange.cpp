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
    const TChangeSet changes = DiffProjects(Before, ReadProjectModelPart(Db, lProjectId, Scope));
    TChangeHistory(Db).Record(changes, strCommand);
    Writing.Commit();
    return changes;
}
