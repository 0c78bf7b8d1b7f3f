/*
 * Builds the database each host test starts from and turns a database into text that can be
 * compared. SetUp creates the file in the fixture's temporary directory and fills it by importing
 * the project text below. The dump reads through the connection of the host it is given, so a test
 * can compare the content before and after a call it expects to change nothing.
 */
#include "HostFixture.h"

#include "ProjectJson.h"
#include "SqliteStatement.h"

// Tests use these ids and numbers literally, such as 1205, 20001 and 10002, so a change here has
// to be carried into them and into the summary in the header.
const char* const szTestProjectJson = R"JSON({
  "format": "varnok-project",
  "version": 1,
  "project": { "id": 1, "name": "Test House" },
  "groups": [
    { "number": 3, "name": "Heating", "id": 30,
      "middles": [ { "number": 0, "name": "", "id": 300,
                     "subs": [ { "number": 7, "name": "Setpoint", "id": 3007 } ] } ] },
    { "number": 1, "name": "Lighting", "id": 10,
      "middles": [
        { "number": 2, "name": "Upstairs", "id": 120,
          "subs": [ { "number": 5, "name": "Bath", "id": 1205 }, { "number": 1, "name": "Hall", "id": 1201 } ] },
        { "number": 0, "name": "Ground", "id": 100,
          "subs": [ { "number": 0, "name": "All off", "id": 1000 } ] } ] } ],
  "groupAddresses": [
    { "address": "2/1/4", "name": "Shutter up", "id": 2104 },
    { "address": "1/9", "name": "Corridor", "id": 1009 } ],
  "parameters": [
    { "id": 1, "number": 1, "name": "Channel A: function", "commObjectKey": 100 },
    { "id": 2, "number": 2, "name": "Channel B: function", "commObjectKey": 200 } ],
  "commObjects": [
    { "id": 1000, "key": 100, "parameterValue": 1, "number": 0, "name": "A: switch" },
    { "id": 1001, "key": 100, "parameterValue": 2, "number": 1, "name": "A: dim" },
    { "id": 2000, "key": 200, "parameterValue": 0, "number": 5, "name": "B: status" } ],
  "devices": [
    { "id": 1, "name": "Actuator",
      "parameters": [ { "id": 10001, "parameter": 1, "value": 1 },
                      { "id": 10002, "parameter": 2, "value": 0, "text": "abc" } ],
      "objects": [
        { "id": 20001, "commObject": 1000, "number": 0, "flag": 1,
          "links": [ { "subgroup": 1205, "flag": 1 }, { "address": "1/0/9" } ] },
        { "id": 20002, "commObject": 2000, "number": 5, "flag": 0,
          "links": [ { "subgroup": 3007, "flag": 0 } ] } ] },
    { "id": 2, "name": "Sensor" } ]
})JSON";

std::string DumpDatabase(TSqliteHost& host)
{
    std::string strDump;
    TSqliteStatement tables(host.Database(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.Step()) {
        const std::string strTable = tables.Text(0);
        // A table name can't be bound as a parameter, so it is joined into the text. Ordering by
        // rowid keeps two dumps of the same content equal, and needs every table to have a rowid.
        const std::string strSql = "SELECT * FROM " + strTable + " ORDER BY rowid";
        TSqliteStatement rows(host.Database(), strSql.c_str());
        while (rows.Step()) {
            strDump += strTable;
            for (int i = 0; i < rows.Columns(); ++i)
                strDump += "|" + rows.Text(i);
            strDump += "\n";
        }
    }
    return strDump;
}

void THostFixture::SetUp()
{
    strDbPath = Dir.File("project.db");
    // Host is the fixture's last member and so is destroyed first, which closes the database
    // before Dir goes.
    Host = std::make_unique<TSqliteHost>(strDbPath, TSqliteHost::TOpenMode::Create);
    ImportProjectJson(*Host, szTestProjectJson);
}
