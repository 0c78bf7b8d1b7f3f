// TAddressExportXml: reads the XML address export of the engineering tools.
//
//   <GroupAddress-Export>
//     <GroupRange Name="Lighting" RangeStart="2048" RangeEnd="4095" Description="...">
//       <GroupRange Name="Ground floor" RangeStart="2048" RangeEnd="2303">
//         <GroupAddress Name="Hall" Address="1/0/1" Central="true" Unfiltered="false"
//                       Description="..." DPTs="DPST-1-1,DPST-1-1"/>
//
// A top-level GroupRange is a main group, a nested one a middle group; the
// bounds are raw 16-bit values (whatever form the addresses are written in)
// and must be exactly those of one main group (main * 2048 .. + 2047) or of
// one middle group of its main group (.. + 255). A GroupAddress may stand in
// either (two-level projects have no middle ranges); its Address is in any
// text form and lies within its range. DPTs is a comma-separated list of
// value types, the address's own last. Older exports have no DPTs and no
// Description. Elements and attributes are matched by their local names in
// any namespace; unknown attributes are ignored, unknown elements refused.
//
// Parsed by expat as a stream. A document type declaration is refused (so no
// entity is ever declared, expanded or fetched), and so is anything that is
// not well-formed XML. THostError "line N: ..." naming the element.
#ifndef VARNOKEXT_HOST_ADDRESSEXPORTXML_H
#define VARNOKEXT_HOST_ADDRESSEXPORTXML_H

#include <string>
#include <vector>

#include "GroupListRow.h"

class TAddressExportXml {
public:
    // The groups and addresses in document order.
    static std::vector<TGroupListRow> Read(const std::string& strText);
};

#endif
