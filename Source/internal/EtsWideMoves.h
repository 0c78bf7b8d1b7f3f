// Copies of host records in 32-byte pieces, expanded inline by the compiler:
// one 32-byte vector move per piece in a function built for processors that
// have such moves (marked VARNOKEXT_WIDE_FUNCTION, and called only where
// EtsWideMoves() says the processor has them), two 16-byte moves elsewhere.
// The build targets processors without them, so they are chosen at run time.
// Both are faster than the alternatives for a record copied once per record
// a load reads: the compiler expands a copy of the whole record as a string
// instruction (several times slower here, from any source, into a node's
// record, which never starts on 8 bytes), and a call of the C library's copy
// pays the call and its alignment steps (Wine's C runtime does those with
// string instructions too). Internal to the library.
#ifndef VARNOKEXT_SOURCE_ETSWIDEMOVES_H
#define VARNOKEXT_SOURCE_ETSWIDEMOVES_H

#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VARNOKEXT_WIDE_FUNCTION __attribute__((target("avx")))
#define VARNOKEXT_HAS_WIDE_FUNCTIONS 1
#else
#define VARNOKEXT_WIDE_FUNCTION
#define VARNOKEXT_HAS_WIDE_FUNCTIONS 0
#endif

// A function with every call it can see into built into it (so that a wide
// function's copies inside those calls get its wide moves).
#if defined(__GNUC__)
#define VARNOKEXT_FLATTEN __attribute__((flatten))
#else
#define VARNOKEXT_FLATTEN
#endif

// Whether VARNOKEXT_WIDE_FUNCTION code may run here (asked once).
inline bool EtsWideMoves()
{
#if VARNOKEXT_HAS_WIDE_FUNCTIONS
    // Initialised first, in case the first ask comes from a static
    // constructor that runs before the compiler's own.
    static const bool bWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    return bWide;
#else
    return false;
#endif
}

constexpr size_t ETS_MOVE_PIECE = 32;

// A piece as one value: a vector of the compiler where it has them (a plain
// 32-byte copy would be done in 16-byte moves even in a wide function).
#if defined(__GNUC__)
typedef unsigned char TEtsMovePiece __attribute__((vector_size(ETS_MOVE_PIECE)));
#else
struct TEtsMovePiece {
    unsigned char Bytes[ETS_MOVE_PIECE];
};
#endif

// Copies source into target in pieces (a record of whole pieces), inline.
template <class TRecord>
inline void EtsCopyRecordInPieces(TRecord& target, const TRecord& source)
{
    static_assert(sizeof(TRecord) % ETS_MOVE_PIECE == 0, "the record copies in whole pieces");
    unsigned char* const pTarget = reinterpret_cast<unsigned char*>(&target);
    const unsigned char* const pSource = reinterpret_cast<const unsigned char*>(&source);
    for (size_t i = 0; i < sizeof(TRecord); i += ETS_MOVE_PIECE) {
        TEtsMovePiece piece;
        std::memcpy(&piece, pSource + i, ETS_MOVE_PIECE);
        std::memcpy(pTarget + i, &piece, ETS_MOVE_PIECE);
    }
}

#endif
