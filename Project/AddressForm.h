// TAddressForm: the names of the group address text forms on the command
// line and in JSON: "three-level" (1/2/5), "two-level" (1/517) and "free"
// (2565), as GrpAddrText writes them.
#ifndef VARNOK_PROJECT_ADDRESSFORM_H
#define VARNOK_PROJECT_ADDRESSFORM_H

#include <string>
#include <vector>

#include "GroupAddressLayout.h"

class TAddressForm {
public:
    static const char* Name(TGrpAddrForm form);
    // The form of a name from Names(); three-level for any other.
    static TGrpAddrForm Of(const std::string& strName);
    static std::vector<std::string> Names();
};

#endif
