// RaisedMessage: runs a call and returns the Message of the Exception it
// raises ("" when it raises none; other exception types pass through), so a
// test compares the documented text with LocationText/LocationFile.
//
//   EXPECT_EQ(LocationText(RaisedMessage([&] { root.Einlesen(7); })), "...");
#ifndef VARNOKEXT_TESTS_SUPPORT_RAISEDMESSAGE_H
#define VARNOKEXT_TESTS_SUPPORT_RAISEDMESSAGE_H

#include <functional>
#include <string>

std::string RaisedMessage(const std::function<void()>& run);

#endif
