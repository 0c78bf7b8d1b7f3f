// A project beside the host tests' small one (project 2 "Annex"): device
// 60's object is governed by a parameter the device lacks, so its tables
// cannot be computed; device 61 has nothing.
#ifndef VARNOK_TESTS_PROJECT_BROKENPROJECT_H
#define VARNOK_TESTS_PROJECT_BROKENPROJECT_H

inline const char* const szBrokenJson = R"({"format": "varnok-project", "version": 1, "project": {"id": 2, "name": "Annex"},
    "groupAddresses": [{"address": "1/0/1", "name": "Annex light"}],
    "parameters": [{"id": 9001, "number": 1, "commObjectKey": 9001}],
    "commObjects": [{"id": 90010, "key": 9001, "parameterValue": 1, "number": 0}],
    "devices": [{"id": 60, "objects": [{"id": 60001, "commObject": 90010, "number": 0,
                                        "links": [{"address": "1/0/1"}]}]},
                {"id": 61, "name": "Fine"}]})";

#endif
