#include "JsonElement.h"

#include <cmath>
#include <limits>

#include "HostError.h"
#include "Utf8Text.h"

namespace {

using TType = TJsonDocument::TType;

constexpr int64_t lMaxId = std::numeric_limits<int32_t>::max();

bool IsWholeBeyond64Bits(double dValue)
{
    // 2^63 is the first whole value past int64_t. The bound is inclusive because
    // -9223372036854775809 becomes the double -2^63 when parsed.
    return std::isfinite(dValue) && std::floor(dValue) == dValue && std::fabs(dValue) >= 0x1p63;
}

std::string OutOfRange(const std::string& strValue, int64_t lMin, int64_t lMax)
{
    return strValue + " is out of range " + std::to_string(lMin) + ".." + std::to_string(lMax);
}

} // namespace

TJsonElement::TJsonElement(const TJsonDocument& document, TNode node) : pDocument(&document), Node(node)
{
}

// Walks down from the root to this element; only failures need it.
std::string TJsonElement::Path() const
{
    std::string strPath;
    TNode container = 0;
    while (container != Node) {
        const bool bArray = pDocument->Type(container) == TType::Array;
        size_t dwIndex = 0;
        TNode child = pDocument->FirstChild(container);
        // Steps over the siblings that end at or before Node, which leaves the child that holds
        // it. With the root at 0, the array "devices" at 1 and its items at 2 (one member, 3) and
        // 4, node 4 is found so: After(2) is 4, the index goes to 1 and the path becomes
        // "devices[1]".
        while (pDocument->After(child) <= Node) {
            child = pDocument->After(child);
            ++dwIndex;
        }
        if (bArray)
            strPath += "[" + std::to_string(dwIndex) + "]";
        else
            strPath += (strPath.empty() ? "" : ".") + pDocument->Name(child);
        container = child;
    }
    return strPath;
}

void TJsonElement::Fail(const std::string& strWhat) const
{
    const std::string strPath = Path();
    throw THostError((strPath.empty() ? std::string("document") : strPath) + ": " + strWhat);
}

void TJsonElement::ExpectObject(std::initializer_list<const char*> members) const
{
    if (Type() != TType::Object)
        Fail(std::string("expected an object, found ") + pDocument->TypeName(Node));
    uint64_t qwAllowed = 0; // bits by member index: a table holds at most 64 names
    for (const char* szMember : members)
        qwAllowed |= uint64_t{1} << pDocument->MemberIndex(szMember);
    // The first unknown name in name order, as a sorted object would list it.
    std::optional<std::string> firstUnknown;
    const TNode end = pDocument->After(Node);
    for (TNode child = pDocument->FirstChild(Node); child < end; child = pDocument->After(child)) {
        const int iMember = pDocument->MemberIndex(child);
        if (iMember >= 0 && (qwAllowed >> iMember & 1) != 0)
            continue;
        const std::string strName = pDocument->Name(child);
        if (!firstUnknown || strName < *firstUnknown)
            firstUnknown = strName;
    }
    if (firstUnknown)
        Fail("unknown member \"" + *firstUnknown + "\"");
}

std::optional<TJsonElement::TNode> TJsonElement::Find(const char* szMember) const
{
    const int iMember = pDocument->MemberIndex(szMember);
    if (Type() != TType::Object)
        return std::nullopt;
    const TNode end = pDocument->After(Node);
    for (TNode child = pDocument->FirstChild(Node); child < end; child = pDocument->After(child))
        if (pDocument->MemberIndex(child) == iMember)
            return child;
    return std::nullopt;
}

bool TJsonElement::Has(const char* szMember) const
{
    return Find(szMember).has_value();
}

TJsonElement TJsonElement::Member(const char* szMember) const
{
    const std::optional<TNode> member = Find(szMember);
    if (!member)
        Fail(std::string("missing member \"") + szMember + "\"");
    return TJsonElement(*pDocument, *member);
}

std::vector<TJsonElement> TJsonElement::Items(const char* szMember) const
{
    std::vector<TJsonElement> items;
    if (!Has(szMember))
        return items;
    const TJsonElement array = Member(szMember);
    if (array.Type() != TType::Array)
        array.Fail(std::string("expected an array, found ") + pDocument->TypeName(array.Node));
    // A member the table does not list as an ObjectArray kept no content and yields no items here.
    for (TNode item = pDocument->FirstChild(array.Node); item < pDocument->After(array.Node);
         item = pDocument->After(item))
        items.emplace_back(*pDocument, item);
    return items;
}

int64_t TJsonElement::Integer(int64_t lMin, int64_t lMax) const
{
    // A whole number beyond 64 bits reaches us as a floating-point one.
    if (Type() == TType::Float && IsWholeBeyond64Bits(pDocument->Float(Node)))
        Fail(OutOfRange(pDocument->Dump(Node), lMin, lMax));
    // A fraction, and also 1.0, is a Float and ends here as "found number".
    if (Type() != TType::Integer && Type() != TType::Unsigned)
        Fail(std::string("expected an integer, found ") + pDocument->TypeName(Node));
    const bool bHuge = Type() == TType::Unsigned; // above the int64_t range
    // For a huge value this is only a placeholder; bHuge alone makes the check below fail, even
    // with lMax at the int64_t maximum.
    const int64_t lValue = bHuge ? std::numeric_limits<int64_t>::max() : pDocument->Integer(Node);
    if (bHuge || lValue < lMin || lValue > lMax)
        Fail(OutOfRange(pDocument->Dump(Node), lMin, lMax));
    return lValue;
}

std::string TJsonElement::Text() const
{
    if (Type() != TType::String)
        Fail(std::string("expected a text, found ") + pDocument->TypeName(Node));
    std::string strText = pDocument->Text(Node);
    const std::string strRefusal = TUtf8Text::Refusal(strText);
    if (!strRefusal.empty())
        Fail("the text " + strRefusal);
    return strText;
}

int64_t TJsonElement::Integer(const char* szMember, int64_t lMin, int64_t lMax) const
{
    return Member(szMember).Integer(lMin, lMax);
}

int64_t TJsonElement::Integer(const char* szMember, int64_t lMin, int64_t lMax, int64_t lDefault) const
{
    // lDefault is returned as it is, without a check against lMin..lMax.
    return Has(szMember) ? Integer(szMember, lMin, lMax) : lDefault;
}

std::optional<int32_t> TJsonElement::OptionalId(const char* szMember) const
{
    if (!Has(szMember))
        return std::nullopt;
    return Id(szMember);
}

int32_t TJsonElement::Id(const char* szMember) const
{
    // The bounds make the narrowing lossless and refuse 0 and negative ids.
    return static_cast<int32_t>(Integer(szMember, 1, lMaxId));
}

std::string TJsonElement::Text(const char* szMember) const
{
    return Member(szMember).Text();
}

std::string TJsonElement::Text(const char* szMember, const std::string& strDefault) const
{
    return Has(szMember) ? Text(szMember) : strDefault;
}

bool TJsonElement::Boolean(const char* szMember, bool bDefault) const
{
    if (!Has(szMember))
        return bDefault;
    const TJsonElement member = Member(szMember);
    // Nothing is converted: 0, 1 and "true" are refused, with the member's own path in the
    // message.
    if (member.Type() != TType::Boolean)
        member.Fail(std::string("expected true or false, found ") + pDocument->TypeName(member.Node));
    return pDocument->Boolean(member.Node);
}
