/*
 * Joins the XML reader to the row writer, which stores what the reader returns.
 */
#include "GroupAddressXml.h"

#include "AddressExportXml.h"
#include "GroupRowWriter.h"

size_t ImportGroupAddressXml(TSqliteHost& host, int32_t lProjectId, const std::string& strXmlText)
{
    return TGroupRowWriter::Write(host, lProjectId, TAddressExportXml::Read(strXmlText));
}
