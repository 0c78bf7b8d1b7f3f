// Helpers of the host tests: a small project description, a database made
// from it in a temporary directory, and a dump of a database's whole content
// for "nothing changed" checks.
#ifndef VARNOKEXT_TESTS_HOST_HOSTFIXTURE_H
#define VARNOKEXT_TESTS_HOST_HOSTFIXTURE_H

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HostError.h"
#include "SqliteHost.h"
#include "TempDir.h"

// Project 1 "Test House":
//   main 3 "Heating" (id 30): middle 0 (id 300): sub 7 "Setpoint" (id 3007)
//   main 1 "Lighting" (id 10): middle 2 "Upstairs" (id 120): subs 5 "Bath" (1205),
//     1 "Hall" (1201); middle 0 "Ground" (id 100): sub 0 "All off" (1000)
//   groupAddresses "2/1/4" "Shutter up" (id 2104, main 2 and middle 1 made),
//     "1/9" "Corridor" (two-level: 1/0/9, id 1009)
//   parameters 1 (number 1, key 100), 2 (number 2, key 200)
//   commObjects 1000 (key 100, value 1, number 0), 1001 (key 100, value 2,
//     number 1), 2000 (key 200, value 0, number 5)
//   device 1 "Actuator": parameters 10001 (par. 1, value 1), 10002 (par. 2,
//     value 0, text "abc"); objects 20001 (comm 1000, number 0, flag 1, links
//     1205 flag 1, 1/0/9 flag 0), 20002 (comm 2000, number 5, flag 0, link 3007)
//   device 2 "Sensor": no parameters, no objects
extern const char* const szTestProjectJson;

// The message of the THostError that work raises; "" when it raises none.
template <class TWork>
std::string ErrorOf(TWork work)
{
    try {
        work();
    } catch (const THostError& error) {
        return error.what();
    }
    return "";
}

// Every row of every table, one line each, tables by name.
std::string DumpDatabase(TSqliteHost& host);

class THostFixture : public ::testing::Test {
protected:
    // Creates Dir/project.db from szTestProjectJson.
    void SetUp() override;
    // The database file's path.
    std::string strDbPath;
    TTempDir Dir;
    std::unique_ptr<TSqliteHost> Host;
};

#endif
