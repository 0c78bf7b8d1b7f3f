/*
 * Prints device tables piecewise, so the JSON document is put together by hand around separately
 * dumped elements. The device counter decides what goes before each device: nothing or an empty
 * line in text, the opening or a comma in JSON. Call Add() once per device and Finish() once at
 * the end, as the JSON is not closed before that.
 */
#include "TablesWriter.h"

#include <algorithm>
#include <string>

#include "CountedText.h"
#include "GroupAddressLayout.h"
#include "JsonText.h"
#include "TextTable.h"

namespace {

std::string Entries(size_t nCount)
{
    return CountedText(nCount, "entry", "entries");
}

// An association whose group is not known shows "?" in both formats, and its wGrpAddr is not used.
std::string AddressOf(const TAssociationRow& row, TGrpAddrForm form)
{
    return row.bKnownGroup ? GrpAddrText(row.wGrpAddr, form) : "?";
}

// Both tables are printed even when empty: the heading then counts 0 entries and only the column
// titles follow.
void WriteDeviceText(std::ostream& out, const TDeviceSummary& device, const TDeviceTables& tables, TGrpAddrForm form)
{
    out << "Device " << device.lDeviceId << "  " << device.strName << "\n";
    out << "  Group address table (" << Entries(tables.GroupAddresses.size()) << ")\n";
    TTextTable grpAddrTable({{"group", true}, {"address", false}, {"name", false}}, "    ");
    for (const TGroupAddressRow& row : tables.GroupAddresses)
        grpAddrTable.AddRow({std::to_string(row.uGroupNumber), GrpAddrText(row.wGrpAddr, form), row.strName});
    grpAddrTable.Write(out);

    out << "  Association table (" << Entries(tables.Associations.size()) << ")\n";
    TTextTable associationTable(
        {{"group", true}, {"object", true}, {"address", false}, {"group address", false}, {"object name", false}},
        "    ");
    for (const TAssociationRow& row : tables.Associations)
        associationTable.AddRow({std::to_string(row.uGroupNumber), std::to_string(row.uObjectNumber),
                                 AddressOf(row, form), row.strGroupAddressName, row.strObjectName});
    associationTable.Write(out);
}

// One device as the element of the "devices" array of the whole document:
// dumped alone, then indented by the two levels it sits at.
void WriteDeviceJson(std::ostream& out, const TDeviceSummary& device, const TDeviceTables& tables, TGrpAddrForm form)
{
    nlohmann::ordered_json grpAddrs = nlohmann::ordered_json::array();
    // The address appears as text in the chosen form and as the plain number, which stays the same
    // whatever the form.
    for (const TGroupAddressRow& row : tables.GroupAddresses)
        grpAddrs.push_back({{"group", row.uGroupNumber}, {"address", GrpAddrText(row.wGrpAddr, form)},
                            {"value", row.wGrpAddr}, {"name", row.strName}});
    nlohmann::ordered_json associations = nlohmann::ordered_json::array();
    for (const TAssociationRow& row : tables.Associations)
        associations.push_back({{"group", row.uGroupNumber}, {"object", row.uObjectNumber},
                                {"address", AddressOf(row, form)}, {"groupAddressName", row.strGroupAddressName},
                                {"objectName", row.strObjectName}});
    const nlohmann::ordered_json entry = {{"id", device.lDeviceId}, {"name", device.strName},
                                          {"groupAddresses", std::move(grpAddrs)},
                                          {"associations", std::move(associations)}};
    const std::string strText = JsonText(entry);
    const std::string strIndent = "    ";
    std::string strIndented = strIndent;
    strIndented.reserve(strText.size() * 2);
    // Copies line by line and puts the indent after each line break. For "{\n}" the first pass
    // copies "{", a break and four blanks; the second finds no break, so min() gives the length 3,
    // and "}" is copied without a break after it. Breaks inside names are escaped in JSON, so
    // those found here are layout only.
    for (size_t nStart = 0; nStart < strText.size();) {
        const size_t nEnd = std::min(strText.find('\n', nStart), strText.size());
        strIndented.append(strText, nStart, nEnd - nStart);
        if (nEnd < strText.size())
            strIndented.append("\n").append(strIndent);
        nStart = nEnd + 1;
    }
    out << strIndented;
}

} // namespace

void TTablesWriter::Add(const TDeviceSummary& device, const TDeviceTables& tables)
{
    if (Format == TFormat::Text) {
        if (nDevices > 0)
            Out << "\n";
        WriteDeviceText(Out, device, tables, Form);
    } else {
        // An element ends without a line break, so that the comma for the next one can follow it
        // directly.
        Out << (nDevices == 0 ? "{\n  \"devices\": [\n" : ",\n");
        WriteDeviceJson(Out, device, tables, Form);
    }
    ++nDevices;
}

void TTablesWriter::Finish()
{
    // Without devices Add() never wrote the opening, so the whole document is written here.
    if (Format == TFormat::Json)
        Out << (nDevices == 0 ? "{\n  \"devices\": []\n}\n" : "\n  ]\n}\n");
}
