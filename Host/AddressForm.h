// TAddressForm: the names of the group address text forms on the command
// line and in JSON: "three-level" (1/2/5), "two-level" (1/517) and "free"
// (2565), as GrpAddrText writes them, and in the project database (a
// project's stored form, ProjectAddressForm.h).
#ifndef VARNOKEXT_HOST_ADDRESSFORM_H
#define VARNOKEXT_HOST_ADDRESSFORM_H

#include <string>
#include <vector>

#include "GroupAddressLayout.h"

class TAddressForm {
public:
    static const char* Name(TGrpAddrForm form);
    // The form of a name from Names(); three-level for any other.
    static TGrpAddrForm Of(const std::string& strName);
    static std::vector<std::string> Names();
    // The form an address text is written in, by its slashes: two
    // three-level, one two-level, none free. Says nothing of whether the text
    // is an address.
    static TGrpAddrForm OfText(const std::string& strText);
};

#endif
