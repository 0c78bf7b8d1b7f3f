// TProjectError: a project's question that could not be answered, with a
// text a user can read ("the group address table of device 5 could not be
// computed").
//
// The project layer throws it where the library refused a step (a result
// code other than 0, a load that returned false); it has nothing to undo, as
// its questions only read (a change set that is refused has written
// nothing either). The library's Exception and the host's THostError
// pass through the layer unchanged. Callers show what() as it is.
#ifndef VARNOK_PROJECT_PROJECTERROR_H
#define VARNOK_PROJECT_PROJECTERROR_H

#include <stdexcept>
#include <string>

class TProjectError : public std::runtime_error {
public:
    explicit TProjectError(const std::string& strText);
};

#endif
