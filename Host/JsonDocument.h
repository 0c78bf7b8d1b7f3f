// TJsonDocument: a parsed JSON document in a compact form, for reading an
// import file (TJsonElement) in bounded memory.
//
// Every value is one 8-byte node in document order (a container is followed
// by its content and knows where that ends); texts are kept in a chunked
// pool, numbers beyond 32 bits in a side table. Parse() also leaves out
// what the caller's reader would refuse unread, so that no input makes the
// document much larger than the text:
// - the value of a member whose name is not in the member table (only the
//   alphabetically first such name of each object is kept, which is the one
//   a reader that refuses unknown members names);
// - the content of a container where the table expects another kind of
//   value (kept: its type);
// - the items of an array of objects after the first item that the reader
//   certainly refuses: one that is no object, has an unknown member, or
//   lacks every member of its array's "needs" list.
// A reader that refuses unknown members, and reads each array's items in
// order starting with that check, sees the same first problem as it would
// in the whole document. Syntax errors and a member name given twice are
// found in the whole text (THostError "malformed JSON: ...").
#ifndef VARNOKEXT_HOST_JSONDOCUMENT_H
#define VARNOKEXT_HOST_JSONDOCUMENT_H

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// One member name the reader knows, and what its value is.
struct TJsonMember {
    enum class TKind : uint8_t { Value, Object, ObjectArray };
    const char* szName;
    TKind Kind;
    // For an ObjectArray: an item without any of these members is refused
    // by the reader (null: no such rule).
    const char* szItemNeeds = nullptr;
    const char* szItemNeedsOr = nullptr;
};

class TJsonDocument {
public:
    enum class TType : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Object, Array, UnknownMember };
    using TNode = uint32_t; // index; the root is 0

    // THostError "malformed JSON: ..." for a syntax error or a member name
    // given twice in one object. members must outlive the document.
    static TJsonDocument Parse(const std::string& strText, const std::vector<TJsonMember>& members);
    // The same, the text read from a stream as it is parsed, so that it is
    // never held whole (the same document, the same errors). What the
    // stream's buffer throws is passed on.
    static TJsonDocument Parse(std::istream& text, const std::vector<TJsonMember>& members);

    TType Type(TNode node) const { return static_cast<TType>(Head(node) & cTypeMask); }
    // nlohmann's name of the type ("number" for every number).
    const char* TypeName(TNode node) const;
    // The first child of a container and the node after a node's content.
    TNode FirstChild(TNode node) const { return node + 1; }
    TNode After(TNode node) const
    {
        const TType type = Type(node);
        return type == TType::Object || type == TType::Array ? Payload(node) : node + 1;
    }

    // A member's name ("" for array items and the root); its index in the
    // member table, or -1.
    std::string Name(TNode node) const;
    int MemberIndex(TNode node) const { return static_cast<int>(Head(node) >> iNameShift) - 1; }
    // The index of a known name; std::logic_error for a name the table lacks
    // (a reader asking for it would read a member that Parse left out).
    int MemberIndex(const char* szName) const;
    const std::vector<TJsonMember>& Members() const { return *pMembers; }
    // How many values the document keeps.
    size_t NodeCount() const { return dwNodes; }

    bool Boolean(TNode node) const { return Payload(node) != 0; }
    int64_t Integer(TNode node) const;
    uint64_t Unsigned(TNode node) const;
    double Float(TNode node) const;
    std::string Text(TNode node) const;
    // The value as nlohmann's dump() writes it (numbers and texts).
    std::string Dump(TNode node) const;

private:
    friend class TJsonElementBuilder;

    static constexpr uint32_t cTypeMask = 0x0F;
    static constexpr uint32_t cWide = 0x10;    // payload indexes Numbers
    static constexpr int iNameShift = 8;       // member index + 1; 0: none
    static constexpr uint32_t cNodesPerChunk = 1u << 15;
    static constexpr size_t nPoolChunk = size_t{1} << 20;

    struct TSlot {
        uint32_t dwHead;
        uint32_t dwPayload; // bool, 32-bit number, Numbers index, pool place, or a container's end
    };

    uint32_t Head(TNode node) const { return Slot(node).dwHead; }
    uint32_t Payload(TNode node) const { return Slot(node).dwPayload; }
    const TSlot& Slot(TNode node) const { return Chunks[node / cNodesPerChunk][node % cNodesPerChunk]; }
    TSlot& Slot(TNode node) { return Chunks[node / cNodesPerChunk][node % cNodesPerChunk]; }
    uint64_t Wide(TNode node) const { return Numbers[Payload(node)]; }

    TNode Add(TType type, int iMember, uint32_t dwPayload);
    TNode AddWide(TType type, int iMember, uint64_t qwBits);
    // A place in the pool: chunk in the upper 12 bits, offset in the lower 20.
    uint32_t Keep(const std::string& strText);

    const std::vector<TJsonMember>* pMembers = nullptr;
    std::vector<std::unique_ptr<TSlot[]>> Chunks;
    uint32_t dwNodes = 0;
    std::vector<std::string> Pool; // texts as a 4-byte length and the bytes
    std::vector<uint64_t> Numbers;
    // The names asked for by address (MemberIndex(const char*)); a cache
    // only, so a const document may fill it.
    struct TNameSlot {
        const char* szName = nullptr;
        int iIndex = -1;
    };
    mutable std::array<TNameSlot, 64> NameSlots;
};

#endif
