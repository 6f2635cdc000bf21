// Reals written exactly, for comparing two states of an entity rather than for a file.
#pragma once

#include <string>

namespace sarnova {

// How many TExactReals live on this thread; read by the number texts for every real they write.
extern constinit thread_local int GExactRealsDepth;
// How many more reals the innermost TExactReals lets the number texts write; negative without limit.
extern constinit thread_local long long GExactRealsLeft;
// Where the number texts note each real they write under a limit; null without one.
extern constinit thread_local std::string* GExactRealsSeen;

// Thrown by the number texts for the first real past the limit of a TExactReals. Not an
// std::exception: a writer that answers the failures of its own writing must not take it for one.
struct TExactRealsSpent {};

// While one lives on this thread, every real written through the number texts is the shortest text
// that reads back as exactly that value, whatever width, digits or decimals the caller asks for, and a
// value that is not finite is written rather than refused. Two states written so give the same text
// only when every value of the one is the value of the other, bit for bit: it is for comparing states,
// never for a file. Given a limit, the real after the first Limit throws TExactRealsSpent, so that two
// states that differ early are told apart without writing either whole; Seen holds the reals written
// till then, as a writer may keep its text to itself until it ends.
class TExactReals {
public:
    explicit TExactReals(long long Limit = -1) : FOuterLeft(GExactRealsLeft), FOuterSeen(GExactRealsSeen) {
        ++GExactRealsDepth;
        GExactRealsLeft = Limit;
        GExactRealsSeen = Limit >= 0 ? &FSeen : nullptr;
    }
    ~TExactReals() {
        --GExactRealsDepth;
        GExactRealsLeft = FOuterLeft;
        GExactRealsSeen = FOuterSeen;
    }
    TExactReals(const TExactReals&) = delete;
    TExactReals& operator=(const TExactReals&) = delete;
    // The reals written under the limit, in the order written, each followed by a space.
    const std::string& Seen() const { return FSeen; }

private:
    long long FOuterLeft;
    std::string* FOuterSeen;
    std::string FSeen;
};

}  // namespace sarnova
