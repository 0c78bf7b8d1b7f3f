/*
 * Turns the text of an XML address export into a flat list of rows, groups and addresses alike, in
 * document order. Expat drives the work: Read feeds it the text in chunks, and the static handlers
 * pass each element to Start, which checks it against the elements around it and appends a row for
 * a range or an address. Two stacks carry the context from one handler call to the next, Open for
 * all open elements and Ranges for the open ranges alone. An error found in an element is kept in
 * strError and thrown once expat has returned.
 */
#include "AddressExportXml.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "HostError.h"
#include "ValueType.h"

namespace {

using TLevel = TGroupAddressText::TLevel;

// Expat hands names as "namespace-uri|local-name"; no local name holds '|'.
constexpr char cNamespaceSeparator = '|';
// XML_Parse takes its length as an int, so the text goes in pieces of at most 1 << 20 = 1048576
// bytes, which keeps the cast in Read within range.
constexpr int lChunkBytes = 1 << 20;

const char* LocalName(const XML_Char* szName)
{
    // The search runs from the end because a namespace URI may itself hold the separator. A name
    // in no namespace has none and is returned whole.
    const char* szLocal = std::strrchr(szName, cNamespaceSeparator);
    return szLocal ? szLocal + 1 : szName;
}

// The attributes of one element by local name.
class TAttributes {
public:
    explicit TAttributes(const XML_Char** pAttributes) : pAttributes(pAttributes) {}

    const char* Find(const char* szName) const
    {
        // Expat passes names and values in turn in one array that ends with a null name, hence the
        // step of two. If two namespaces give the same local name, the first attribute wins.
        for (const XML_Char** p = pAttributes; *p; p += 2)
            if (std::strcmp(LocalName(p[0]), szName) == 0)
                return p[1];
        return nullptr;
    }

private:
    // Borrowed from expat and valid only during the start handler's call, so the object must not
    // be kept beyond it.
    const XML_Char** pAttributes;
};

// An open GroupRange, kept so that the elements inside it can be checked against it. Both bounds
// are raw address values and belong to the range.
struct TRange {
    TLevel Level; // Main or Middle
    int lStart, lEnd;
    TGroupAddressText Group;
};

class TExportReader {
public:
    TExportReader() : Parser(XML_ParserCreateNS(nullptr, cNamespaceSeparator), &XML_ParserFree)
    {
        if (!Parser)
            throw THostError("out of memory for the XML parser");
        XML_Parser parser = Parser.get();
        // The handlers are static functions and get back to the reader through this pointer, so
        // the reader must stay at its address while it parses.
        XML_SetUserData(parser, this);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetStartDoctypeDeclHandler(parser, &TExportReader::OnDoctype);
        XML_SetEntityDeclHandler(parser, &TExportReader::OnEntity);
        XML_SetElementHandler(parser, &TExportReader::OnStart, &TExportReader::OnEnd);
    }

    // Works once per reader: the rows are moved out at the end, and a finished expat parser takes
    // no more text without a reset.
    std::vector<TGroupListRow> Read(const std::string& strText)
    {
        size_t dwPos = 0;
        // The test stands at the end so that an empty text still makes one final call with zero
        // bytes, which expat answers with an error.
        do {
            const int lBytes = static_cast<int>(std::min<size_t>(strText.size() - dwPos, lChunkBytes));
            // The final flag lets expat report a text that ends inside an element. Of 1048577
            // bytes, the first call gets 1048576 with the flag false and the second gets 1 with it
            // true.
            const bool bLast = dwPos + lBytes == strText.size();
            if (XML_Parse(Parser.get(), strText.data() + dwPos, lBytes, bLast) != XML_STATUS_OK)
                Fail();
            dwPos += lBytes;
        } while (dwPos < strText.size());
        if (!bSeenRoot)
            throw THostError("line 1: no GroupAddress-Export element");
        return std::move(Rows);
    }

private:
    [[noreturn]] void Fail()
    {
        // A stop from a handler also makes XML_Parse fail, but its error code says only that
        // parsing was aborted, so the kept message goes first.
        if (!strError.empty())
            throw THostError(strError);
        // Expat counts columns from 0, hence the + 1.
        throw THostError("line " + std::to_string(XML_GetCurrentLineNumber(Parser.get())) + ", column " +
                         std::to_string(XML_GetCurrentColumnNumber(Parser.get()) + 1) +
                         ": malformed XML: " + XML_ErrorString(XML_GetErrorCode(Parser.get())));
    }

    // Stops the parser with a message for the element being read. Handlers
    // run inside expat's C code, which an exception must not cross.
    void Stop(const std::string& strWhat)
    {
        // Expat may still make some callbacks after a stop, so only the first message is kept.
        if (strError.empty())
            strError = "line " + std::to_string(Line()) + ": " + strWhat;
        // XML_FALSE makes the stop final instead of a pause that could be resumed.
        XML_StopParser(Parser.get(), XML_FALSE);
    }
    size_t Line() const { return static_cast<size_t>(XML_GetCurrentLineNumber(Parser.get())); }

    static void XMLCALL OnDoctype(void* pUser, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TExportReader*>(pUser)->Stop("a document type declaration is not accepted in an address export");
    }
    static void XMLCALL OnEntity(void* pUser, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TExportReader*>(pUser)->Stop("an entity declaration is not accepted in an address export");
    }
    static void XMLCALL OnStart(void* pUser, const XML_Char* szName, const XML_Char** pAttributes)
    {
        TExportReader& reader = *static_cast<TExportReader*>(pUser);
        try {
            reader.Start(LocalName(szName), TAttributes(pAttributes));
        } catch (const std::exception& error) {
            // The messages of Start and its helpers carry no line number; Stop puts it in front.
            reader.Stop(error.what());
        }
    }
    static void XMLCALL OnEnd(void* pUser, const XML_Char*)
    {
        TExportReader& reader = *static_cast<TExportReader*>(pUser);
        // For an empty element expat may call this after OnStart has stopped the parser. Start
        // then threw before pushing the element, and a pop here would remove its parent's entry
        // instead.
        if (reader.Open.empty() || !reader.strError.empty())
            return;
        // Ranges holds one entry for each Range in Open, so both must shrink together.
        if (reader.Open.back() == TElement::Range)
            reader.Ranges.pop_back();
        reader.Open.pop_back();
    }

    // Takes one element by its place: the first must be the root, and below it only ranges and
    // addresses are known. An element goes onto Open after its own checks, so StartRange and
    // StartAddress see only the elements around it.
    void Start(const std::string& strName, const TAttributes& attributes)
    {
        if (Open.empty()) {
            if (strName != "GroupAddress-Export")
                throw THostError("the root element is " + strName + ", not GroupAddress-Export");
            bSeenRoot = true;
            Open.push_back(TElement::Root);
            return;
        }
        // An address is a leaf, so even an element with a known name is refused inside it.
        if (Open.back() == TElement::Address)
            throw THostError("element " + strName + " inside a GroupAddress");
        if (strName == "GroupRange") {
            StartRange(attributes);
            Open.push_back(TElement::Range);
        } else if (strName == "GroupAddress") {
            StartAddress(attributes);
            Open.push_back(TElement::Address);
        } else {
            // A second GroupAddress-Export below the root ends here too.
            throw THostError("unknown element " + strName +
                             (Ranges.empty() ? " in GroupAddress-Export" : " in a GroupRange"));
        }
    }

    // Reads a required attribute made of decimal digits only; a sign, a blank or an empty value is
    // refused.
    static int RawValue(const TAttributes& attributes, const char* szName)
    {
        const char* szValue = attributes.Find(szName);
        if (!szValue)
            throw THostError(std::string("GroupRange without ") + szName);
        int lValue = 0;
        const char* p = szValue;
        // Testing lValue before each step keeps the int from overflowing, as it can reach at most
        // 65535 * 10 + 9 = 655359. "700000" stops at 70000 with a digit left over, and the check
        // below refuses it.
        for (; *p >= '0' && *p <= '9' && lValue <= 65535; ++p)
            lValue = lValue * 10 + (*p - '0');
        if (p == szValue || *p || lValue > 65535)
            throw THostError(std::string("GroupRange ") + szName + " \"" + szValue + "\" is not a number 0..65535");
        return lValue;
    }

    // An absent attribute reads the same as an empty one; a caller that must tell them apart uses
    // Find, as StartAddress does for Address.
    static std::string Text(const TAttributes& attributes, const char* szName)
    {
        const char* szValue = attributes.Find(szName);
        return szValue ? szValue : "";
    }

    // Checks a range, appends its row and opens it. Nesting alone decides the level: a range
    // outside any other is a main group, one inside a main group is a middle group.
    void StartRange(const TAttributes& attributes)
    {
        const int lStart = RawValue(attributes, "RangeStart");
        const int lEnd = RawValue(attributes, "RangeEnd");
        const bool bMain = Ranges.empty();
        if (!bMain && Ranges.back().Level != TLevel::Main)
            throw THostError("a GroupRange three levels deep (main and middle groups only)");
        // The span covers the bits of the lower levels: 11 bits below a main group, 8 below a
        // middle group. A middle range starting at 2304 has main number 2304 >> 11 = 1 and middle
        // number (2304 >> 8) & 7 = 1, and must end at 2304 + 255 = 2559.
        const int lSpan = bMain ? 0x7FF : 0xFF;
        const int lMain = lStart >> 11;
        TRange range{bMain ? TLevel::Main : TLevel::Middle, lStart, lEnd,
                     TGroupAddressText{bMain ? TLevel::Main : TLevel::Middle, lMain, (lStart >> 8) & 7, 0}};
        // The start must have its span bits clear and the end must have them all set, which rules
        // out reversed and partial ranges. Testing bMain first keeps Ranges.back() from being
        // called on an empty stack.
        const bool bBounds = (lStart & lSpan) == 0 && lEnd == lStart + lSpan && lMain <= GRPADDR_MAIN_MAX &&
                             (bMain || lMain == Ranges.back().Group.lMain);
        if (!bBounds)
            throw THostError("GroupRange \"" + Text(attributes, "Name") + "\": RangeStart " + std::to_string(lStart) +
                             " and RangeEnd " + std::to_string(lEnd) + " are not the bounds of " +
                             (bMain ? "a main group (main * 2048 .. + 2047)"
                                    : "a middle group of " + Ranges.back().Group.ToString() + " (.. + 255)"));
        TGroupListRow row;
        row.dwLine = Line();
        row.Address = range.Group;
        row.strName = Text(attributes, "Name");
        row.Details.strDescription = Text(attributes, "Description");
        Rows.push_back(std::move(row));
        // Pushed last, because the checks and the message above need Ranges.back() to be the
        // parent.
        Ranges.push_back(range);
    }

    // An absent or empty flag is false. The comparison is exact, so "True" is refused.
    static bool Flag(const TAttributes& attributes, const char* szName)
    {
        const std::string strValue = Text(attributes, szName);
        if (strValue.empty() || strValue == "false")
            return false;
        if (strValue == "true")
            return true;
        throw THostError(std::string("GroupAddress ") + szName + " \"" + strValue + "\" is neither true nor false");
    }

    // The last of a comma-separated list; each must parse.
    static std::optional<TValueType> OwnValueType(const std::string& strList, const std::string& strAddress)
    {
        std::optional<TValueType> type;
        size_t dwPos = 0;
        // With <= a trailing comma yields one more, empty entry, which goes through Parse like the
        // others. For "DPT-1,DPST-1-1" dwComma is 5 and then the size 14, and dwPos ends at 15. An
        // empty list skips the loop and gives nullopt.
        while (dwPos <= strList.size() && !strList.empty()) {
            const size_t dwComma = std::min(strList.find(',', dwPos), strList.size());
            std::string strType = strList.substr(dwPos, dwComma - dwPos);
            // In an entry of blanks only, this erase clears the text; the next search then returns
            // npos, and npos + 1 wraps to 0, a valid position.
            strType.erase(0, strType.find_first_not_of(' '));
            strType.erase(strType.find_last_not_of(' ') + 1);
            type = TValueType::Parse(strType);
            if (!type)
                throw THostError("GroupAddress " + strAddress + " DPTs: " + TValueType::Refusal(strType));
            dwPos = dwComma + 1;
        }
        return type;
    }

    void StartAddress(const TAttributes& attributes)
    {
        const char* szAddress = attributes.Find("Address");
        if (!szAddress)
            throw THostError("GroupAddress \"" + Text(attributes, "Name") + "\" without Address");
        const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(szAddress, false);
        if (!address)
            throw THostError("GroupAddress Address: " + TGroupAddressText::Refusal(szAddress));
        // Checking the innermost range is enough, since StartRange has made it lie within its
        // parent. An address directly under the root has no range to check.
        if (!Ranges.empty()) {
            const TRange& range = Ranges.back();
            const int lValue = address->Value();
            if (lValue < range.lStart || lValue > range.lEnd)
                throw THostError("GroupAddress " + address->ToString() + " is outside its GroupRange " +
                                 range.Group.ToString() + " (" + std::to_string(range.lStart) + ".." +
                                 std::to_string(range.lEnd) + ")");
        }
        TGroupListRow row;
        row.dwLine = Line();
        row.Address = *address;
        row.strName = Text(attributes, "Name");
        row.Details.strDescription = Text(attributes, "Description");
        row.Details.bCentral = Flag(attributes, "Central");
        row.Details.bUnfiltered = Flag(attributes, "Unfiltered");
        row.Details.ValueType = OwnValueType(Text(attributes, "DPTs"), address->ToString());
        Rows.push_back(std::move(row));
    }

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> Parser;
    std::vector<TGroupListRow> Rows;
    // Innermost last; two entries at most, as StartRange refuses a third level.
    std::vector<TRange> Ranges;
    enum class TElement { Root, Range, Address };
    std::vector<TElement> Open; // the elements open at the parser's place
    // Empty while all goes well. Once set, OnEnd leaves the stacks alone and Fail throws this
    // text.
    std::string strError;
    bool bSeenRoot = false;
};

} // namespace

std::vector<TGroupListRow> TAddressExportXml::Read(const std::string& strText)
{
    // A new reader for each call, so no parser state carries over from one text to the next.
    return TExportReader().Read(strText);
}
