#include "TablesWriter.h"

#include "CountedText.h"
#include "GroupAddressLayout.h"
#include "JsonText.h"
#include "TextTable.h"

namespace {

std::string Entries(size_t nCount)
{
    return CountedText(nCount, "entry", "entries");
}

std::string AddressOf(const TAssociationRow& row, TGrpAddrForm form)
{
    return row.bKnownGroup ? GrpAddrText(row.wGrpAddr, form) : "?";
}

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

} // namespace

void TTablesWriter::Add(const TDeviceSummary& device, const TDeviceTables& tables)
{
    Devices.push_back({device, tables});
}

void TTablesWriter::WriteText(std::ostream& out) const
{
    for (size_t i = 0; i < Devices.size(); ++i) {
        if (i > 0)
            out << "\n";
        WriteDeviceText(out, Devices[i].Device, Devices[i].Tables, Form);
    }
}

void TTablesWriter::WriteJson(std::ostream& out) const
{
    nlohmann::ordered_json devices = nlohmann::ordered_json::array();
    for (const TDeviceEntry& entry : Devices) {
        nlohmann::ordered_json grpAddrs = nlohmann::ordered_json::array();
        for (const TGroupAddressRow& row : entry.Tables.GroupAddresses)
            grpAddrs.push_back({{"group", row.uGroupNumber}, {"address", GrpAddrText(row.wGrpAddr, Form)},
                                {"value", row.wGrpAddr}, {"name", row.strName}});
        nlohmann::ordered_json associations = nlohmann::ordered_json::array();
        for (const TAssociationRow& row : entry.Tables.Associations)
            associations.push_back({{"group", row.uGroupNumber}, {"object", row.uObjectNumber},
                                    {"address", AddressOf(row, Form)}, {"groupAddressName", row.strGroupAddressName},
                                    {"objectName", row.strObjectName}});
        devices.push_back({{"id", entry.Device.lDeviceId}, {"name", entry.Device.strName},
                           {"groupAddresses", std::move(grpAddrs)}, {"associations", std::move(associations)}});
    }
    out << JsonText({{"devices", std::move(devices)}}) << "\n";
}
