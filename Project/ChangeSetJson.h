// A change set as JSON: the form `diff --json` shows and the project's
// history keeps.
//
//   {"project": 1, "projectName": {"before": "A", "after": "B"},
//    "mainGroups": [{"id": 11, "what": "1/-/-", "before": {...}, "after": {...}}],
//    "middleGroups", "subGroups", "parameters", "commObjects", "devices",
//    "deviceParameters", "deviceObjects": the same,
//    "links": [{"deviceObject": 20001, "subgroup": 1101, "what": "...", "before": {"flag": 1}}]}
//
// "before" is missing for an addition, "after" for a removal, "whatAfter"
// when the element is named otherwise afterwards, "projectName" when the
// name stays. The rows carry the members of docs/project-format.md (a sub
// group: middleGroup, number, name, description, central, unfiltered,
// security, valueType; a device object: device, commObject, number, flag;
// ...), a parent by its id.
#ifndef VARNOKEXT_PROJECT_CHANGESETJSON_H
#define VARNOKEXT_PROJECT_CHANGESETJSON_H

#include <string>

#include <nlohmann/json.hpp>

#include "ChangeSet.h"

nlohmann::ordered_json ChangeSetAsJson(const TChangeSet& changes);
// The same as ChangeSetAsJson(changes).dump(), written straight into the
// text (the history keeps change sets of tens of thousands of rows); throws
// nlohmann::json::exception for a text that is not UTF-8, as dump() does.
std::string ChangeSetJsonText(const TChangeSet& changes);

// Reads the form above back; THostError naming the element ("subGroups[2]
// .after.number: 300 is out of range 0..255") for anything else.
TChangeSet ChangeSetFromJson(const std::string& strJsonText);

#endif
