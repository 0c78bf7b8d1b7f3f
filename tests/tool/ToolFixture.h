// TToolFixture: a temporary folder with the sample project imported into
// "sample.db", and helpers to run varnok there and to look at the results.
//
// Every test gets a fresh folder (removed afterwards), so tests may change
// the database freely. Paths given to the tool are relative to that folder.
#ifndef VARNOK_TESTS_TOOL_TOOLFIXTURE_H
#define VARNOK_TESTS_TOOL_TOOLFIXTURE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ToolRunner.h"

class TToolFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // varnok --db sample.db ARGS...
    TToolResult RunOnSample(const std::vector<std::string>& args) const;
    // varnok ARGS... (no --db added)
    TToolResult Run(const std::vector<std::string>& args) const;
    // The output of a successful --json command, parsed; fails the test
    // when the command failed or wrote to standard error.
    nlohmann::json RunJson(const std::vector<std::string>& args) const;

    std::string PathOf(const std::string& strName) const { return strWorkDir + "/" + strName; }
    std::string ReadFile(const std::string& strName) const;
    void WriteFile(const std::string& strName, const std::string& strText) const;
    bool Exists(const std::string& strName) const;

    std::string strWorkDir;
    std::string strSampleBytes; // sample.db right after the import
};

// varnok run through the shell in strWorkDir, after the shell commands
// strSetUp, with standard output and standard error on one pipe, as on a
// terminal or with 2>&1: strOut is what a user sees, in the order seen.
// strArgs may end in a redirection of standard output alone. The caller's
// VARNOK_DB is not passed on.
TToolResult RunMerged(const std::string& strWorkDir, const std::string& strArgs, const std::string& strSetUp = "");

// "exit code 0" and an empty standard error, or a message showing both.
::testing::AssertionResult Succeeded(const TToolResult& result);
// A non-zero exit code (the one given, if any) and an error message on
// standard error, nothing on standard output.
::testing::AssertionResult FailedWith(const TToolResult& result, int iExitCode, const std::string& strErrPart);

#endif
