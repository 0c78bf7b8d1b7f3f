// Import of the XML address export (TAddressExportXml) into a project.
#ifndef VARNOKEXT_HOST_GROUPADDRESSXML_H
#define VARNOKEXT_HOST_GROUPADDRESSXML_H

#include <cstddef>
#include <cstdint>
#include <string>

class TSqliteHost;

// Reads the export and stores its groups and addresses in project
// lProjectId in one transaction (TGroupRowWriter); returns the number of
// group addresses made. THostError "line N: ..." for the first bad element,
// an unknown project or a database failure; nothing is imported then.
size_t ImportGroupAddressXml(TSqliteHost& host, int32_t lProjectId, const std::string& strXmlText);

#endif
