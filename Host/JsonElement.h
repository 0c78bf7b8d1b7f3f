// TJsonElement: one element of a parsed JSON document (TJsonDocument), for
// reading an import file with errors that name the element by its path
// ("devices[2].objects[0]").
//
// Holds a reference to the caller's document, which must outlive it; the
// path is worked out only when a check fails. Every check that fails raises
// THostError "<path>: <what is wrong>". Member names asked for must be in
// the document's member table (std::logic_error otherwise): the document
// keeps no others.
#ifndef VARNOKEXT_HOST_JSONELEMENT_H
#define VARNOKEXT_HOST_JSONELEMENT_H

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "JsonDocument.h"

class TJsonElement {
public:
    using TNode = TJsonDocument::TNode;

    // The document's root element.
    explicit TJsonElement(const TJsonDocument& document, TNode node = 0);

    std::string Path() const;
    [[noreturn]] void Fail(const std::string& strWhat) const;

    // An object whose members are all among the names given.
    void ExpectObject(std::initializer_list<const char*> members) const;
    bool Has(const char* szMember) const;
    // A member that must be there.
    TJsonElement Member(const char* szMember) const;
    // The items of an array member; none when the member is missing.
    std::vector<TJsonElement> Items(const char* szMember) const;

    // This element as an integer lMin..lMax, or as a text for the database
    // (UTF-8 without NUL, TUtf8Text).
    int64_t Integer(int64_t lMin, int64_t lMax) const;
    std::string Text() const;

    // Members read directly: required, or with a default when missing.
    int64_t Integer(const char* szMember, int64_t lMin, int64_t lMax) const;
    int64_t Integer(const char* szMember, int64_t lMin, int64_t lMax, int64_t lDefault) const;
    std::optional<int32_t> OptionalId(const char* szMember) const;
    int32_t Id(const char* szMember) const;
    std::string Text(const char* szMember) const;
    std::string Text(const char* szMember, const std::string& strDefault) const;
    bool Boolean(const char* szMember, bool bDefault) const;

private:
    std::optional<TNode> Find(const char* szMember) const;
    TJsonDocument::TType Type() const { return pDocument->Type(Node); }

    const TJsonDocument* pDocument;
    TNode Node;
};

#endif
