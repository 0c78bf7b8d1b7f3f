// CountedText: a count with its noun in the fitting number, the one place
// the tool's and the host's texts make "1 device" and "2 devices".
//
// strOne is the noun for exactly one; strMany the noun for any other count
// (0 included), by default strOne with an "s". Nothing else is changed: the
// caller passes the words as they are printed ("entry"/"entries").
#ifndef VARNOKEXT_HOST_COUNTEDTEXT_H
#define VARNOKEXT_HOST_COUNTEDTEXT_H

#include <cstddef>
#include <string>

std::string CountedText(size_t nCount, const std::string& strOne);
std::string CountedText(size_t nCount, const std::string& strOne, const std::string& strMany);

#endif
