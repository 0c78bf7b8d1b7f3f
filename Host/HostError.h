// THostError: the one exception type of the project-database host.
//
// Raised by the host's own operations (opening, Projects, Devices,
// SelectProject) and by the import and export functions; its message names
// what failed (the file, the SQL step, the JSON element or the CSV line).
// The TEts2Cdi operations never let it out: they answer a failure code.
// Damaged() marks a failure on damaged pages of the file: nothing read from
// such a file may be trusted.
#ifndef VARNOKEXT_HOST_HOSTERROR_H
#define VARNOKEXT_HOST_HOSTERROR_H

#include <stdexcept>
#include <string>

class THostError : public std::runtime_error {
public:
    enum class TKind { Failure, Damaged };

    explicit THostError(const std::string& strWhat, TKind kind = TKind::Failure)
        : std::runtime_error(strWhat), Kind(kind)
    {
    }
    bool Damaged() const { return Kind == TKind::Damaged; }

private:
    TKind Kind;
};

#endif
