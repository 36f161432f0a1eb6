/*
 * Feeds the NRBF reader streams that are cut short, that declare far more than they hold, or that
 * carry one precise fault, and expects an NrbfError from each. The truncation tests cut valid
 * streams at every length before their end. The memory test reads small inputs with huge declared
 * sizes in a child process whose address space is capped. The remaining cases are table driven: a
 * builder writes a correct start, marks the offset where the damage begins and writes the damage,
 * and one parameterized test compares the reader's message and offset with what the case recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "every_record_stream.h"
#include "nrbf_test_util.h"
#include "tests/address_sanitizer.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using B = NrbfBinaryType;
using P = NrbfPrimitive;

// The uncut stream is read first as a control: if it failed by itself, the loop below would pass
// without proving anything. The loop stops short of `end` because a prefix of exactly that length
// is complete. Length 0, the empty input, is included.
TEST(NrbfHostileTest, EveryTruncationOfAValidStreamThrows) {
    const auto stream = nrbf_test::everyRecordStream();
    ASSERT_FALSE(nrbf_test::readError(stream.bytes).has_value());
    for (std::size_t length = 0; length < stream.end; ++length) {
        const std::span<const std::uint8_t> prefix(stream.bytes.data(), length);
        const auto error = nrbf_test::readError(prefix);
        ASSERT_TRUE(error.has_value()) << "a prefix of " << length << " bytes was accepted";
        // An error may point at the end of the prefix, where the next byte was wanted, but not
        // beyond it, since the reader was given nothing there.
        EXPECT_LE(error->offset(), length) << error->what();
    }
    // Cut right after MessageEnd it is whole.
    EXPECT_FALSE(nrbf_test::readError(std::span(stream.bytes.data(), stream.end)).has_value());
}

TEST(NrbfHostileTest, EveryTruncationOfTheRealSamplesThrows) {
    for (const char* name : {"tvarney-string_array.dat", "tvarney-game_data.dat",
                             "tvarney-primitives.dat", "pypdn-imageRawNRBF.bin"}) {
        SCOPED_TRACE(name);
        const auto file = nrbf_test::samplesDir() / name;
        // GTEST_SKIP returns from the whole test, not just from this pass of the loop, so one
        // absent sample also leaves the samples after it unread.
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << file << " is absent";
        const auto bytes = nrbf_test::readFile(file);
        // The loop is bounded by where the reader stopped, not by the file size. A cut behind
        // MessageEnd would leave a complete stream, which is rightly accepted. This call also
        // shows that the uncut sample reads, since an exception here fails the test.
        const std::size_t end = readNrbf(bytes).endOffset();
        for (std::size_t length = 0; length < end; ++length) {
            ASSERT_TRUE(nrbf_test::readError(std::span(bytes.data(), length)).has_value())
                << "a prefix of " << length << " bytes was accepted";
        }
    }
}

// Streams of objects that each declare many values and hold, inline as their first value, the
// next such object, then end. Room set aside up front for values no byte of the input backs
// would add up to gigabytes here: on a phone's address space that is std::bad_alloc instead
// of the NrbfError the loader reports.
struct Amplifier {
    const char* name;
    std::function<std::vector<std::uint8_t>()> build;
};

// Each array is the first element of the one before it, because no element is written in between.
// The length, 16777215, is one below the reader's limit of 16777216, so the length check lets it
// through. A record takes 15 bytes, so 4000 of them are about 60 kB, yet they declare some 67
// billion elements; even one reserved byte for each would come to 62 GiB.
std::vector<std::uint8_t> nestedArrays() {
    NrbfWriter w;
    w.header(1);
    const std::vector<std::int32_t> lengths = {(1 << 24) - 1};
    for (int id = 1; id <= 4000; ++id)
        w.binaryArray(id, NrbfArrayShape::Single, lengths, {}, {B::Object, P::Null, {}, 0});
    w.messageEnd();
    return w.take();
}

// The same nesting made of class instances. The 4000 member names are written once, and each
// further instance is a 9-byte ClassWithId that borrows them from object 1. That gives 10000
// instances with 4000 members each, 40 million declared values, out of roughly 117 kB. Member
// count 4000 stays well under the reader's limit of 65536, so that check does not end the read
// early.
std::vector<std::uint8_t> nestedWideClasses() {
    NrbfWriter w;
    w.header(1);
    w.library(2, "L");
    std::vector<NrbfMember> members;
    for (int i = 0; i < 4000; ++i)
        members.push_back({"m" + std::to_string(i), {B::Object, P::Null, {}, 0}});
    w.classWithMembersAndTypes(1, "L.Wide", members, 2);
    for (int id = 2; id <= 10000; ++id)
        w.classWithId(id, 1);
    w.messageEnd();
    return w.take();
}

/// Lets this process map only `headroom` bytes more than it has mapped now.
void limitAddressSpace(std::size_t headroom) {
    std::size_t pages = 0;
    // The first number in statm is the process's total mapped size in pages, converted to bytes
    // below at 4096 a page. Starting from the present size matters because the limit counts what
    // is already mapped, not just new allocations.
    std::ifstream("/proc/self/statm") >> pages;
    const auto limit = static_cast<rlim_t>(pages * 4096 + headroom);
    // The hard limit is lowered along with the soft one, which an unprivileged process cannot
    // undo. Call this only in a process that is about to end.
    const rlimit both = {limit, limit};
    // Exit code 3 is used nowhere else here, so a limit that could not be set is not mistaken for
    // a result of the read.
    if (setrlimit(RLIMIT_AS, &both) != 0)
        std::_Exit(3);
}

TEST(NrbfHostileTest, ValuesAStreamDeclaresButNeverWritesTakeNoMemory) {
    if (kAddressSanitizer)
        GTEST_SKIP()
            << "AddressSanitizer's shadow memory needs more address space than this leaves";
    for (const Amplifier& c : {Amplifier{"nested arrays", nestedArrays},
                               Amplifier{"nested wide classes", nestedWideClasses}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.build();
        // Keeps the inputs small, so that running out of memory can only be blamed on what they
        // declare and not on their own bytes. It also guards the builders against growing when
        // their counts are changed.
        ASSERT_LT(bytes.size(), 200'000u);
        // In a child process: 0 when the stream is rejected, 1 when memory ran out first.
        EXPECT_EXIT(
            {
                limitAddressSpace(std::size_t{512} << 20);
                try {
                    // A normal return falls through to exit code 2, so accepting the stream fails
                    // the test just as running out of memory does.
                    readNrbf(bytes);
                } catch (const NrbfError&) {
                    // _Exit ends the child at once, without running destructors of static objects
                    // or exit handlers under the tight limit.
                    std::_Exit(0);
                } catch (const std::bad_alloc&) {
                    std::_Exit(1);
                }
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

/// A damaged stream and where its damage is.
struct Damaged {
    std::vector<std::uint8_t> bytes;
    // Counted from the first byte of the stream. The reader has to report exactly this position.
    std::size_t offset = 0;
};

/// Writes the start of a stream (header with root 1, library 2 "L"); `mark` then records the
/// offset of the damage about to be written.
class Damage {
  public:
    Damage() {
        w.header(1);
        w.library(2, "L");
    }
    // The size so far is the index of the next byte to be written, so call this immediately before
    // the damaged field, after any intact bytes of the same record. A later call replaces the
    // earlier mark.
    void mark() { offset_ = w.bytes().size(); }
    // Takes the bytes out of the writer, so it has to be the last call on the object.
    Damaged done() { return {w.take(), offset_}; }
    /// Raw bytes, for damage the writer would not produce.
    void raw(std::initializer_list<std::uint8_t> bytes) {
        for (const auto b : bytes)
            w.u8(b);
    }

    // Public so that a case can write the intact parts of its stream with the ordinary writer
    // calls and use raw() just for the rest.
    NrbfWriter w;

  private:
    std::size_t offset_ = 0;
};

struct HostileCase {
    const char* name;
    std::function<Damaged()> build;
    // Matched as a substring of the problem text, so a case may give only the part that tells its
    // error from others.
    const char* message;
    // Most cases keep the reader's default limits. A case sets its own when reaching the default
    // would need an impractically large stream or count.
    NrbfLimits limits = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostileCase. Failures then show the case's name rather than a dump of the struct's bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class NrbfDamageTest : public ::testing::TestWithParam<HostileCase> {};

// Checks the text and the position separately, then that what() joins them. The presence check is
// an ASSERT because the lines after it dereference the optional. A case therefore fails if the
// reader rejects the stream for another reason or blames another byte.
TEST_P(NrbfDamageTest, IsRejectedAtItsOffsetWithItsOwnMessage) {
    const HostileCase& c = GetParam();
    const Damaged damaged = c.build();
    const auto error = nrbf_test::readError(damaged.bytes, c.limits);
    ASSERT_TRUE(error.has_value()) << "accepted";
    EXPECT_THAT(error->problem(), HasSubstr(c.message));
    EXPECT_EQ(error->offset(), damaged.offset) << error->what();
    // With a 64-bit size the longest text is 9 characters of "offset 0x", 16 hex digits and 2 for
    // the colon and space, 27 in all plus the terminator, so 32 bytes are enough.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "offset 0x%zx: ", damaged.offset);
    EXPECT_EQ(std::string(error->what()), prefix + error->problem());
}

std::vector<NrbfMember> oneObjectMember() {
    return {{"o", {B::Object, P::Null, {}, 0}}};
}

// Most builders start from Damage, whose header takes 17 bytes and library record 7, so the first
// record of a case begins at offset 24, or 0x18. Raw record starts are the record type byte
// followed by the object id as four little-endian bytes: {0x06, 1, 0, 0, 0} opens a string object
// with id 1. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Streams, NrbfDamageTest,
    ::testing::Values(
        HostileCase{"Empty", [] { return Damaged{}; },
                    "record type (1 byte) runs past the end (0 bytes left)"},
        HostileCase{"NoHeader",
                    [] {
                        NrbfWriter w;
                        w.objectString(1, "x");
                        return Damaged{w.take(), 0};
                    },
                    "stream starts with record type 6, not a SerializationHeader"},
        HostileCase{"OtherVersion",
                    [] {
                        NrbfWriter w;
                        w.header(1, -1, 2, 0);
                        // The major version lies behind the record type (1 byte), the root id (4)
                        // and the header id (4), hence offset 9.
                        return Damaged{w.take(), 9};
                    },
                    "format version 2.0 is not 1.0"},
        HostileCase{"SecondHeader",
                    [] {
                        Damage d;
                        d.mark();
                        d.w.header(1);
                        return d.done();
                    },
                    "a second SerializationHeader record"},
        HostileCase{"StringLongerThanTheFile",
                    [] {
                        Damage d;
                        d.raw({0x06, 1, 0, 0, 0});
                        d.mark();
                        // Seven bits to a byte, lowest first, the top bit meaning that more
                        // follow: 0 + 18 * 128 + 116 * 16384 + 1 * 2097152 = 4000000.
                        d.raw({0x80, 0x92, 0xF4, 0x01});  // 4000000
                        d.raw({'a', 'b', 'c'});
                        return d.done();
                    },
                    "string length 4000000 runs past the end (3 bytes left)"},
        HostileCase{"LengthPrefixOfSixBytes",
                    [] {
                        Damage d;
                        d.raw({0x06, 1, 0, 0, 0});
                        d.mark();
                        // Five bytes already carry 35 bits, more than a 32-bit length needs. The
                        // fifth still announces another byte, and that is the fault, even though
                        // the value itself would be 0.
                        d.raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
                        return d.done();
                    },
                    "string length prefix is longer than 5 bytes"},
        HostileCase{"LengthAbove31Bits",
                    [] {
                        Damage d;
                        d.raw({0x06, 1, 0, 0, 0});
                        d.mark();
                        // Four full groups of seven bits and 15 in the fifth give 2^32 - 1. The
                        // prefix has a permitted number of bytes; it is the value that does not
                        // fit a signed 32-bit length.
                        d.raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
                        return d.done();
                    },
                    "string length 4294967295 is larger than 2147483647"},
        HostileCase{"NegativeArrayLength",
                    [] {
                        Damage d;
                        d.raw({0x10, 1, 0, 0, 0});
                        d.mark();
                        d.w.i32(-1);
                        return d.done();
                    },
                    "array length -1 is negative"},
        HostileCase{"PrimitiveArrayLongerThanTheFile",
                    [] {
                        Damage d;
                        d.raw({0x0F, 1, 0, 0, 0});
                        d.mark();
                        // The length is under the element limit, so it is the size that fails:
                        // 1000000 Int32 need 4000000 bytes and 4 are left. The count of bytes left
                        // is taken behind the type byte, while the error still points at the
                        // length.
                        d.w.i32(1000000);
                        d.raw({static_cast<std::uint8_t>(P::Int32), 1, 2, 3, 4});
                        return d.done();
                    },
                    "array of 1000000 Int32 runs past the end (4 bytes left)"},
        HostileCase{"ObjectArrayAboveTheLimit",
                    [] {
                        Damage d;
                        d.raw({0x10, 1, 0, 0, 0});
                        d.mark();
                        // An object array cannot be measured against the bytes left, as a
                        // primitive array can, because a short null run may stand for many
                        // elements. The element limit is what stops this one.
                        d.w.i32(0x7FFFFFFF);
                        return d.done();
                    },
                    "array of 2147483647 elements is more than the limit of 16777216"},
        HostileCase{"RectangularProductAboveTheLimit",
                    [] {
                        Damage d;
                        d.raw({0x07, 1, 0, 0, 0, 2});
                        d.w.i32(2);
                        // Neither length alone exceeds the limit, but their product is 2^32, which
                        // would wrap to 0 in 32-bit arithmetic. The error belongs to the whole set
                        // of lengths, so the mark is at the first; a single negative length, as in
                        // the next case, is reported at its own place.
                        d.mark();
                        d.w.i32(65536);
                        d.w.i32(65536);
                        d.raw({static_cast<std::uint8_t>(B::Object)});
                        return d.done();
                    },
                    "array of 4294967296 elements is more than the limit"},
        HostileCase{"NegativeLengthInSecondDimension",
                    [] {
                        Damage d;
                        d.raw({0x07, 1, 0, 0, 0, 2});
                        d.w.i32(2);
                        d.w.i32(3);
                        d.mark();
                        d.w.i32(-7);
                        return d.done();
                    },
                    "array length -7 is negative"},
        HostileCase{"RankZero",
                    [] {
                        Damage d;
                        d.raw({0x07, 1, 0, 0, 0, 2});
                        d.mark();
                        d.w.i32(0);
                        return d.done();
                    },
                    "array rank 0 is not in 1..32"},
        HostileCase{"RankAboveThirtyTwo",
                    [] {
                        Damage d;
                        d.raw({0x07, 1, 0, 0, 0, 2});
                        d.mark();
                        d.w.i32(33);
                        return d.done();
                    },
                    "array rank 33 is not in 1..32"},
        HostileCase{"SingleArrayOfRankTwo",
                    [] {
                        Damage d;
                        // The last byte is shape 0, Single, which allows one dimension only. Rank
                        // 2 is within 1..32, so the general range check does not catch it.
                        d.raw({0x07, 1, 0, 0, 0, 0});
                        d.mark();
                        d.w.i32(2);
                        return d.done();
                    },
                    "Single array has rank 2, not 1"},
        HostileCase{"UnknownArrayShape",
                    [] {
                        Damage d;
                        d.raw({0x07, 1, 0, 0, 0});
                        d.mark();
                        d.raw({6});
                        return d.done();
                    },
                    "unknown array shape 6"},
        HostileCase{"NegativeMemberCount",
                    [] {
                        Damage d;
                        d.raw({0x02, 1, 0, 0, 0});
                        d.w.string("S.X");
                        d.mark();
                        d.w.i32(-1);
                        return d.done();
                    },
                    "member count -1 is negative"},
        HostileCase{"MemberCountAboveTheLimit",
                    [] {
                        Damage d;
                        d.raw({0x02, 1, 0, 0, 0});
                        d.w.string("S.X");
                        d.mark();
                        d.w.i32(1000000000);
                        return d.done();
                    },
                    "member count 1000000000 is more than the limit of 65536"},
        HostileCase{"MemberCountLongerThanTheFile",
                    [] {
                        Damage d;
                        d.raw({0x02, 1, 0, 0, 0});
                        d.w.string("S.X");
                        d.mark();
                        // Below the limit of 65536, so the bytes left must decide. Each member
                        // name takes at least its length byte, and the two bytes that follow, the
                        // prefix and letter of "a", cannot hold 60000 names.
                        d.w.i32(60000);
                        d.w.string("a");
                        return d.done();
                    },
                    "member count 60000 runs past the end (2 bytes left)"},
        HostileCase{"InstanceLongerThanTheFile",
                    [] {
                        Damage d;
                        const std::vector<std::string> names = {"a", "b", "c", "d"};
                        d.w.arraySingleObject(1, 2);
                        d.w.systemClassWithMembers(3, "S.X", names);
                        for (int i = 0; i < 4; ++i)
                            d.w.objectNull();
                        d.mark();
                        // The first instance is complete and defines the four members; this one
                        // reuses them by id. Every member needs at least one byte, since null runs
                        // are refused among members, so two remaining bytes are too few for four.
                        // The error points at the start of this record, not at the point where the
                        // bytes give out.
                        d.w.classWithId(4, 3);
                        d.raw({0x0A, 0x0A});
                        return d.done();
                    },
                    "S.X has 4 members, which run past the end (2 bytes left)"},
        HostileCase{"NullRunOverflowingItsArray",
                    [] {
                        Damage d;
                        d.w.arraySingleObject(1, 4);
                        d.w.objectNull();
                        d.raw({0x0E});
                        d.mark();
                        // One of the four elements is already filled, so a run of 5 exceeds the 3
                        // that are free. The mark is behind the record type byte, at the count.
                        d.w.i32(5);
                        return d.done();
                    },
                    "run of 5 nulls overflows System.Object[] (3 elements left)"},
        HostileCase{"NegativeNullCount",
                    [] {
                        Damage d;
                        d.w.arraySingleString(1, 4);
                        d.raw({0x0E});
                        d.mark();
                        d.w.i32(-3);
                        return d.done();
                    },
                    "null count -3 is negative"},
        HostileCase{"NullRunAmongMembers",
                    [] {
                        Damage d;
                        d.w.systemClassWithMembersAndTypes(1, "S.X", oneObjectMember());
                        d.mark();
                        // A run of one would fit the single member exactly, so it is the kind of
                        // record that is refused here, not its length.
                        d.w.objectNullMultiple256(1);
                        return d.done();
                    },
                    "null run among the members of S.X"},
        HostileCase{"NullRunsAboveTheLimit",
                    [] {
                        Damage d;
                        d.w.arraySingleObject(1, 10);
                        d.w.nullRun(10);
                        d.w.arraySingleObject(3, 10);
                        d.raw({0x0D});
                        d.mark();
                        // Both runs fit their arrays, and 10 is below the limit of 15. The limit
                        // applies to the sum over the stream, which reaches 20 with this run.
                        d.raw({10});
                        return d.done();
                    },
                    "null runs stand for more than the limit of 15 elements",
                    NrbfLimits{.maxNullRunElements = 15}},
        HostileCase{"ReferenceToNothing",
                    [] {
                        Damage d;
                        d.w.arraySingleObject(1, 1);
                        d.mark();
                        d.w.memberReference(99);
                        // References may point forward, so an id can be called undefined only once
                        // the stream has ended. Without this record the reader would report the
                        // missing end instead.
                        d.w.messageEnd();
                        return d.done();
                    },
                    "reference to object 99, which the stream never defines"},
        HostileCase{"DuplicateObjectId",
                    [] {
                        Damage d;
                        d.w.arraySingleObject(1, 2);
                        d.w.objectString(3, "a");
                        // The first string follows the 24 bytes of the prelude and the 9 of the
                        // array record, so it starts at 33, the 0x21 in the message. The error
                        // itself is placed at the second definition.
                        d.mark();
                        d.w.objectString(3, "b");
                        return d.done();
                    },
                    "object id 3 is defined twice (first at 0x21)"},
        HostileCase{"ClassWithIdWithoutMetadata",
                    [] {
                        Damage d;
                        d.raw({0x01, 1, 0, 0, 0});
                        d.mark();
                        d.w.i32(42);
                        return d.done();
                    },
                    "ClassWithId refers to metadata 42, which no earlier class record defines"},
        HostileCase{"ClassWithIdToAString",
                    [] {
                        Damage d;
                        d.w.arraySingleObject(1, 2);
                        d.w.objectString(3, "not a class");
                        d.raw({0x01, 4, 0, 0, 0});
                        d.mark();
                        // Object 3 exists, but it is a string and has no members to borrow, so the
                        // lookup must be among class records rather than all objects.
                        d.w.i32(3);
                        return d.done();
                    },
                    "ClassWithId refers to metadata 3"},
        HostileCase{"ClassInAnUndefinedLibrary",
                    [] {
                        Damage d;
                        d.raw({0x03, 1, 0, 0, 0});
                        d.w.string("L.X");
                        d.w.i32(0);
                        d.mark();
                        d.w.i32(9);
                        return d.done();
                    },
                    "class L.X names library 9, which no earlier BinaryLibrary record defines"},
        HostileCase{
            "MemberTypeInAnUndefinedLibrary",
            [] {
                Damage d;
                const std::vector<NrbfMember> members = {{"c", {B::Class, P::Null, "Q.Y", 7}}};
                d.w.systemClassWithMembersAndTypes(1, "S.X", members);
                d.w.objectNull();
                d.w.messageEnd();
                Damaged out = d.done();
                // The library id is written inside the call above, where mark() cannot reach it,
                // so its place is counted back from the end: one byte each for ObjectNull and
                // MessageEnd, then the four bytes of the id.
                out.offset = out.bytes.size() - 2 - 4;  // the library id before the values
                return out;
            },
            "type Q.Y names library 7, which the stream never defines"},
        HostileCase{"DuplicateLibrary",
                    [] {
                        Damage d;
                        d.mark();
                        d.w.library(2, "again");
                        return d.done();
                    },
                    "library id 2 is defined twice"},
        HostileCase{"UnknownRecordType",
                    [] {
                        Damage d;
                        d.mark();
                        d.raw({99});
                        return d.done();
                    },
                    "unknown record type 99"},
        HostileCase{"MethodCall",
                    [] {
                        Damage d;
                        d.mark();
                        d.raw({21, 0, 0, 0, 0});
                        return d.done();
                    },
                    "record type MethodCall (21) is not supported"},
        HostileCase{"UnknownBinaryType",
                    [] {
                        Damage d;
                        d.raw({0x04, 1, 0, 0, 0});
                        d.w.string("S.X");
                        d.w.i32(1);
                        d.w.string("m");
                        d.mark();
                        d.raw({9});
                        return d.done();
                    },
                    "unknown binary type 9"},
        HostileCase{"UnknownPrimitiveType",
                    [] {
                        Damage d;
                        d.raw({0x0F, 1, 0, 0, 0, 1, 0, 0, 0});
                        d.mark();
                        // Primitive type 4 is a gap in the numbering with valid types on both
                        // sides of it, so a check of the range alone would let it pass.
                        d.raw({4});
                        return d.done();
                    },
                    "unknown primitive type 4"},
        HostileCase{"MembersTypedNull",
                    [] {
                        Damage d;
                        d.raw({0x04, 1, 0, 0, 0});
                        d.w.string("S.X");
                        d.w.i32(1);
                        d.w.string("m");
                        d.raw({static_cast<std::uint8_t>(B::Primitive)});
                        d.mark();
                        // Null is a known primitive type, unlike the 4 above, but a member typed
                        // with it would have no value to read.
                        d.raw({static_cast<std::uint8_t>(P::Null)});
                        return d.done();
                    },
                    "primitive type Null cannot type members or elements"},
        HostileCase{"ArrayOfStringPrimitives",
                    [] {
                        Damage d;
                        d.raw({0x0F, 1, 0, 0, 0, 1, 0, 0, 0});
                        d.mark();
                        d.raw({static_cast<std::uint8_t>(P::String)});
                        return d.done();
                    },
                    "primitive type String cannot type members or elements"},
        HostileCase{"CharThatIsNotUtf8",
                    [] {
                        Damage d;
                        d.raw({0x0F, 1, 0, 0, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(P::Char)});
                        d.mark();
                        d.raw({0xFF});
                        return d.done();
                    },
                    "value starts with byte 0xff, which begins no UTF-8 character"},
        HostileCase{"CharWithABrokenTail",
                    [] {
                        Damage d;
                        d.raw({0x0F, 1, 0, 0, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(P::Char)});
                        d.mark();
                        // 0xE2 begins a three-byte character, and three bytes are present, so this
                        // is not a truncation. The two that follow are plain letters instead of
                        // continuation bytes.
                        d.raw({0xE2, 0x41, 0x41});
                        return d.done();
                    },
                    "value is not valid UTF-8"},
        HostileCase{"MessageEndInsideAnObject",
                    [] {
                        Damage d;
                        const std::vector<NrbfMember> members = {
                            {"a", {B::Object, P::Null, {}, 0}}, {"b", {B::Object, P::Null, {}, 0}}};
                        d.w.systemClassWithMembersAndTypes(1, "S.X", members);
                        d.w.objectNull();
                        d.mark();
                        // The one null fills the first of two members. The message names the
                        // object that is still open and where it began, while the error offset is
                        // that of the MessageEnd.
                        d.w.messageEnd();
                        return d.done();
                    },
                    "MessageEnd before S.X (object 1 at 0x18) has 1 of its 2 members"},
        HostileCase{"NoMessageEnd",
                    [] {
                        Damage d;
                        d.w.objectString(1, "root");
                        // The root is complete by now, yet the stream still needs its MessageEnd.
                        // The mark equals the size of the stream, the position where the next
                        // record type was expected.
                        d.mark();
                        return d.done();
                    },
                    "record type (1 byte) runs past the end (0 bytes left)"},
        HostileCase{"RootNeverDefined",
                    [] {
                        NrbfWriter w;
                        w.header(5);
                        w.objectString(1, "not the root");
                        w.messageEnd();
                        // Offset 1 is the root id in the header, right behind the record type
                        // byte: the error is found at the end but blamed on the id that nothing
                        // matches. Damage fixes the root at 1, so this case writes its own header.
                        return Damaged{w.take(), 1};
                    },
                    "root object 5 is never defined"},
        HostileCase{"ValueOutsideAnyObject",
                    [] {
                        Damage d;
                        d.mark();
                        d.w.objectNull();
                        return d.done();
                    },
                    "ObjectNull record outside any object"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
