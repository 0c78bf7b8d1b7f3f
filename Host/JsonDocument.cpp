#include "JsonDocument.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "JsonElementBuilder.h"

TJsonDocument TJsonDocument::Parse(const std::string& strText, const std::vector<TJsonMember>& members)
{
    return TJsonElementBuilder(members).Build(strText);
}

TJsonDocument TJsonDocument::Parse(std::istream& text, const std::vector<TJsonMember>& members)
{
    return TJsonElementBuilder(members).Build(text);
}

const char* TJsonDocument::TypeName(TNode node) const
{
    switch (Type(node)) {
    case TType::Null:
        return "null";
    case TType::Boolean:
        return "boolean";
    case TType::Integer:
    case TType::Unsigned:
    case TType::Float:
        return "number";
    case TType::String:
        return "string";
    case TType::Object:
        return "object";
    case TType::Array:
        return "array";
    case TType::UnknownMember:
        break;
    }
    return "discarded";
}

std::string TJsonDocument::Name(TNode node) const
{
    if (Type(node) == TType::UnknownMember)
        return Text(node);
    const int iMember = MemberIndex(node);
    return iMember < 0 ? std::string() : (*pMembers)[static_cast<size_t>(iMember)].szName;
}

int TJsonDocument::MemberIndex(const char* szName) const
{
    // A reader asks with the same few literals again and again: remembered
    // by their address.
    TNameSlot& slot = NameSlots[(reinterpret_cast<uintptr_t>(szName) >> 3) % NameSlots.size()];
    if (slot.szName == szName)
        return slot.iIndex;
    for (size_t i = 0; i < pMembers->size(); ++i)
        if (std::strcmp((*pMembers)[i].szName, szName) == 0) {
            slot = {szName, static_cast<int>(i)};
            return slot.iIndex;
        }
    throw std::logic_error(std::string("JSON member \"") + szName + "\" is not in the reader's member table");
}

int64_t TJsonDocument::Integer(TNode node) const
{
    // The int32_t cast brings the sign back: -1 is stored as 0xFFFFFFFF and would otherwise read
    // as 4294967295.
    return (Head(node) & cWide) != 0 ? static_cast<int64_t>(Wide(node)) : static_cast<int32_t>(Payload(node));
}

uint64_t TJsonDocument::Unsigned(TNode node) const
{
    return Wide(node);
}

double TJsonDocument::Float(TNode node) const
{
    const uint64_t qwBits = Wide(node);
    double dValue;
    std::memcpy(&dValue, &qwBits, sizeof(dValue));
    return dValue;
}

std::string TJsonDocument::Text(TNode node) const
{
    const uint32_t dwPlace = Payload(node);
    const std::string& strChunk = Pool[dwPlace >> 20];
    const size_t dwAt = dwPlace & 0xFFFFF;
    uint32_t dwLength;
    std::memcpy(&dwLength, strChunk.data() + dwAt, sizeof(dwLength));
    return strChunk.substr(dwAt + sizeof(dwLength), dwLength);
}

std::string TJsonDocument::Dump(TNode node) const
{
    switch (Type(node)) {
    case TType::Integer:
        return std::to_string(Integer(node));
    case TType::Unsigned:
        return std::to_string(Unsigned(node));
    case TType::Float:
        return nlohmann::json(Float(node)).dump();
    case TType::String:
        return nlohmann::json(Text(node)).dump();
    case TType::Boolean:
        return Boolean(node) ? "true" : "false";
    default:
        return TypeName(node);
    }
}

TJsonDocument::TNode TJsonDocument::Add(TType type, int iMember, uint32_t dwPayload)
{
    // A new chunk is due at node 0, 32768 and so on; slots already written never move.
    if (dwNodes % cNodesPerChunk == 0)
        Chunks.push_back(std::make_unique<TSlot[]>(cNodesPerChunk));
    const TNode node = dwNodes++;
    Slot(node) = {static_cast<uint32_t>(type) | static_cast<uint32_t>(iMember + 1) << iNameShift, dwPayload};
    return node;
}

TJsonDocument::TNode TJsonDocument::AddWide(TType type, int iMember, uint64_t qwBits)
{
    Numbers.push_back(qwBits);
    const TNode node = Add(type, iMember, static_cast<uint32_t>(Numbers.size() - 1));
    Slot(node).dwHead |= cWide;
    return node;
}

uint32_t TJsonDocument::Keep(const std::string& strText)
{
    const uint32_t dwLength = static_cast<uint32_t>(strText.size());
    const size_t nNeeded = sizeof(dwLength) + strText.size();
    // The offset has 20 bits, so a chunk takes another text only while it stays within 1 MiB; a
    // longer text gets a chunk of its own at offset 0. Chunk 1, offset 16 becomes the place
    // 0x100010.
    if (Pool.empty() || Pool.back().size() + nNeeded > nPoolChunk) {
        Pool.emplace_back();
        Pool.back().reserve(std::max(nNeeded, nPoolChunk));
    }
    std::string& strChunk = Pool.back();
    const size_t dwAt = strChunk.size();
    strChunk.append(reinterpret_cast<const char*>(&dwLength), sizeof(dwLength));
    strChunk.append(strText);
    return static_cast<uint32_t>(Pool.size() - 1) << 20 | static_cast<uint32_t>(dwAt);
}
