// TPlanError: an edit of the address plan that cannot be done as asked; the
// database is as it was.
//
// The kind tells a caller how to answer (the tool: exit code 1 for all of
// them, with the message): Invalid (the request itself, such as a move of a
// middle group onto an address), NotFound (the project has no such
// address or group), Collision (the target holds an address already),
// Linked (device objects link what was to go).
#ifndef VARNOKEXT_PROJECT_PLANERROR_H
#define VARNOKEXT_PROJECT_PLANERROR_H

#include <string>

#include "ProjectError.h"

class TPlanError : public TProjectError {
public:
    enum class TKind { Invalid, NotFound, Collision, Linked };

    TPlanError(TKind kind, const std::string& strWhat) : TProjectError(strWhat), Kind(kind) {}
    TKind Kind;
};

#endif
