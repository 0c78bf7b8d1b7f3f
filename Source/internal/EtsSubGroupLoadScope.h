// TEtsSubGroupLoadScope: while one lives, the full loads of middle groups on
// its thread take their nodes from one TEtsSubGroupSupply (the scope's, or
// that of a scope around it): a tree load then locks the node cache once per
// run of blocks rather than at least once per middle group, and gives back
// once what it did not use. A full load outside any scope has a supply of its
// own. Internal to the library.
#ifndef VARNOKEXT_SOURCE_ETSSUBGROUPLOADSCOPE_H
#define VARNOKEXT_SOURCE_ETSSUBGROUPLOADSCOPE_H

#include <optional>

#include "EtsSubGroupSupply.h"

class TEtsSubGroupLoadScope {
public:
    TEtsSubGroupLoadScope();
    ~TEtsSubGroupLoadScope();
    TEtsSubGroupLoadScope(const TEtsSubGroupLoadScope&) = delete;
    TEtsSubGroupLoadScope& operator=(const TEtsSubGroupLoadScope&) = delete;

    // The supply of the scope living on this thread; null without one.
    static TEtsSubGroupSupply* Supply();

private:
    std::optional<TEtsSubGroupSupply> Own; // empty inside a scope around it
};

#endif
