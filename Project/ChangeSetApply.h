// Applying a change set to a project database.
//
// ApplyChangeSet first checks every change against the database: a row to
// remove or change must be in the project exactly as the change's Before
// says, a row to add must not exist anywhere. Then it writes, in one
// transaction: moved groups are taken off their place first (so addresses
// may swap), removals run children first, additions and changes parents
// first. Last it reads back every row it wrote and checks that nothing is
// left that refers to a removed row. The first problem raises TProjectError
// naming the element and what is different ("1/0/1 (sub group 1101) has
// changed since: name is 'Hall', expected 'Entrance hall'"); the database
// is then left exactly as it was. A database failure is a THostError.
#ifndef VARNOKEXT_PROJECT_CHANGESETAPPLY_H
#define VARNOKEXT_PROJECT_CHANGESETAPPLY_H

#include "ChangeSet.h"

class TSqliteDatabase;

// Applies the change set inside the caller's write transaction (the caller
// commits, so that it can write more in the same one, or rolls back).
void ApplyChangeSetIn(TSqliteDatabase& db, const TChangeSet& changes);

// Only the first checks (every row as the change set expects it), on a
// connection that may only read: what a dry run can tell. TProjectError
// as above.
void CheckChangeSet(TSqliteDatabase& db, const TChangeSet& changes);

// Applies the change set in a transaction of its own.
void ApplyChangeSet(TSqliteDatabase& db, const TChangeSet& changes);

#endif
