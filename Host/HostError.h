// THostError: the one exception type of the project-database host.
//
// Raised by the host's own operations (opening, Projects, Devices,
// SelectProject) and by the import and export functions; its message names
// what failed (the file, the SQL step, the JSON element or the CSV line).
// The TEts2Cdi operations never let it out: they answer a failure code.
#ifndef VARNOKEXT_HOST_HOSTERROR_H
#define VARNOKEXT_HOST_HOSTERROR_H

#include <stdexcept>

class THostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#endif
