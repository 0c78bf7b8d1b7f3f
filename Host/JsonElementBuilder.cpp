#include "JsonElementBuilder.h"

#include <cstring>
#include <istream>
#include <limits>
#include <stdexcept>

#include "HostError.h"

namespace {

using TType = TJsonDocument::TType;
using TKind = TJsonMember::TKind;

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(const std::string& strMessage)
{
    const size_t dwEnd = strMessage.find("] ");
    return strMessage.rfind("[json.exception.", 0) == 0 && dwEnd != std::string::npos ? strMessage.substr(dwEnd + 2)
                                                                                        : strMessage;
}

[[noreturn]] void GivenTwice(const std::string& strKey)
{
    throw THostError("malformed JSON: member \"" + strKey + "\" given twice in one object");
}

} // namespace

TJsonElementBuilder::TJsonElementBuilder(const std::vector<TJsonMember>& members) : Members(members)
{
    if (members.size() > 64) // the seen names of an object are bits of one uint64_t
        throw std::logic_error("a JSON member table holds at most 64 names");
    Document.pMembers = &members;
    for (const TJsonMember& member : members)
        NameLengths.push_back(std::strlen(member.szName));
}

template <class TInput>
TJsonDocument TJsonElementBuilder::BuildFrom(TInput& input)
{
    try {
        TJson::sax_parse(input, this);
    } catch (const nlohmann::json::exception& error) {
        throw THostError("malformed JSON: " + WithoutExceptionTag(error.what()));
    }
    return std::move(Document);
}

TJsonDocument TJsonElementBuilder::Build(const std::string& strText)
{
    return BuildFrom(strText);
}

TJsonDocument TJsonElementBuilder::Build(std::istream& text)
{
    return BuildFrom(text);
}

TJsonElementBuilder::TPlace TJsonElementBuilder::NextPlace() const
{
    if (Stack.empty())
        return {true, iNoMember, false};
    const TOpen& parent = Stack.back();
    // Leaving out a container leaves out its content at every depth, because the containers inside
    // it are pushed as cNotKept too.
    if (parent.dwNode == cNotKept)
        return {false, iNoMember, false};
    if (parent.bArray)
        return {parent.bItemsOfObjects && !parent.bDropItems, iNoMember, parent.bItemsOfObjects};
    return {parent.iNextMember != iNoMember, parent.iNextMember, false};
}

void TJsonElementBuilder::AfterScalar(const TPlace& place)
{
    // A scalar where an object item is expected is kept itself, for the reader to refuse, and
    // closes the array to later items: of [1, {}, 2] only the 1 stays.
    if (place.bKept && place.bItem)
        Stack.back().bDropItems = true;
}

void TJsonElementBuilder::Scalar(TType type, uint32_t dwPayload)
{
    const TPlace place = NextPlace();
    if (place.bKept)
        Document.Add(type, place.iMember, dwPayload);
    AfterScalar(place);
}

void TJsonElementBuilder::WideScalar(TType type, uint64_t qwBits)
{
    const TPlace place = NextPlace();
    if (place.bKept)
        Document.AddWide(type, place.iMember, qwBits);
    AfterScalar(place);
}

bool TJsonElementBuilder::null()
{
    Scalar(TType::Null, 0);
    return true;
}

bool TJsonElementBuilder::boolean(bool bValue)
{
    Scalar(TType::Boolean, bValue ? 1 : 0);
    return true;
}

bool TJsonElementBuilder::number_integer(TJson::number_integer_t value)
{
    // Small values fit the slot itself; 3000000000 is an Integer too but goes to the number table.
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
        Scalar(TType::Integer, static_cast<uint32_t>(static_cast<int32_t>(value)));
    else
        WideScalar(TType::Integer, static_cast<uint64_t>(value));
    return true;
}

bool TJsonElementBuilder::number_unsigned(TJson::number_unsigned_t value)
{
    // nlohmann reports non-negative integers here. Those within int64_t are passed on, so that the
    // type Unsigned means 9223372036854775808 or more.
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return number_integer(static_cast<int64_t>(value));
    WideScalar(TType::Unsigned, value);
    return true;
}

bool TJsonElementBuilder::number_float(TJson::number_float_t value, const TJson::string_t&)
{
    uint64_t qwBits;
    std::memcpy(&qwBits, &value, sizeof(qwBits));
    WideScalar(TType::Float, qwBits);
    return true;
}

bool TJsonElementBuilder::string(TJson::string_t& strValue)
{
    const TPlace place = NextPlace();
    // Keep runs only for a kept text, so dropped ones take no pool space.
    if (place.bKept)
        Document.Add(TType::String, place.iMember, Document.Keep(strValue));
    AfterScalar(place);
    return true;
}

bool TJsonElementBuilder::binary(TJson::binary_t&)
{
    Scalar(TType::Null, 0); // not made by the text parser
    return true;
}

void TJsonElementBuilder::Open(bool bArray)
{
    const TPlace place = NextPlace();
    TOpen open{cNotKept, bArray, false, false, iNoMember, place.iMember, 0, {}, {}, false, iNoMember};
    if (place.bKept) {
        // The root and array items have no member index and are expected to be objects.
        const TKind expected = place.iMember == iNoMember ? TKind::Object
                                                          : Members[static_cast<size_t>(place.iMember)].Kind;
        const bool bContentKept = bArray ? expected == TKind::ObjectArray : expected == TKind::Object;
        const TJsonDocument::TNode node = Document.Add(bArray ? TType::Array : TType::Object, place.iMember, 0);
        if (bContentKept) {
            open.dwNode = node;
            open.bItemsOfObjects = bArray;
            open.iItemsMember = place.iMember;
        } else {
            // An end directly after the node makes the container look empty while its type can
            // still be reported. AfterScalar must run before the push below, while Stack.back() is
            // still the parent.
            Document.Slot(node).dwPayload = node + 1; // its type only
            AfterScalar(place);
        }
    }
    Stack.push_back(std::move(open));
}

// An object item that is refused ends the items kept of its array.
void TJsonElementBuilder::Close()
{
    TOpen& closing = Stack.back();
    if (closing.dwNode != cNotKept) {
        // Added before the end is set, so the unknown name counts as the object's last child. An
        // object at node 2 with members at 3 and 4 gets it as node 5 and the end 6.
        if (!closing.bArray && closing.bUnknown)
            Document.Add(TType::UnknownMember, iNoMember, Document.Keep(closing.strFirstUnknown));
        Document.Slot(closing.dwNode).dwPayload = Document.dwNodes;
        TOpen* pParent = Stack.size() > 1 ? &Stack[Stack.size() - 2] : nullptr;
        if (!closing.bArray && pParent && pParent->bArray && pParent->bItemsOfObjects) {
            const TJsonMember& array = Members[static_cast<size_t>(pParent->iItemsMember)];
            const auto has = [&](const char* szName) {
                return szName && (closing.qwKnownSeen >> Document.MemberIndex(szName) & 1) != 0;
            };
            // Without szItemNeeds there is no rule; a null szItemNeedsOr counts as not seen, which
            // leaves szItemNeeds as the only way to pass.
            const bool bNeedsMet = !array.szItemNeeds || has(array.szItemNeeds) || has(array.szItemNeedsOr);
            if (closing.bUnknown || !bNeedsMet)
                pParent->bDropItems = true;
        }
    }
    Stack.pop_back();
}

bool TJsonElementBuilder::start_object(std::size_t)
{
    Open(false);
    return true;
}

bool TJsonElementBuilder::key(TJson::string_t& strKey)
{
    TOpen& object = Stack.back();
    int iMember = iNoMember;
    for (size_t i = 0; i < Members.size() && iMember == iNoMember; ++i)
        if (strKey.size() == NameLengths[i] && std::memcmp(strKey.data(), Members[i].szName, NameLengths[i]) == 0)
            iMember = static_cast<int>(i);
    if (iMember != iNoMember) {
        const uint64_t qwBit = uint64_t{1} << iMember;
        if ((object.qwKnownSeen & qwBit) != 0)
            GivenTwice(strKey);
        object.qwKnownSeen |= qwBit;
    } else {
        if (object.UnknownSeen.count(strKey) != 0)
            GivenTwice(strKey);
        if (object.UnknownSeen.size() < nMaxUnknownNames)
            object.UnknownSeen.insert(strKey);
        if (!object.bUnknown || strKey < object.strFirstUnknown)
            object.strFirstUnknown = strKey;
        object.bUnknown = true;
    }
    object.iNextMember = iMember;
    return true;
}

bool TJsonElementBuilder::end_object()
{
    Close();
    return true;
}

bool TJsonElementBuilder::start_array(std::size_t)
{
    Open(true);
    return true;
}

bool TJsonElementBuilder::end_array()
{
    Close();
    return true;
}

bool TJsonElementBuilder::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
{
    // Throwing ends the parse here; returning false would let Build hand out a partly filled
    // document.
    throw THostError("malformed JSON: " + WithoutExceptionTag(error.what()));
}
