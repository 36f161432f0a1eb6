#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_writer.h"

namespace engine::nrbf_test {

/// A small stream that uses every record type from 0 to 17, followed by junk after its
/// MessageEnd. Its graph (ids in brackets):
///   [1] Demo.Root (typed, library 2) {
///     count: Int32 7
///     label: [3] "hi" (inline)
///     numbers: [4] Int32[] {1, 2, 3}                 (ArraySinglePrimitive)
///     things: [5] Object[] {2.5, null, null, null, [3], [10] "x"}   (ArraySingleObject)
///     words: [6] String[] {[3], null, null, [11] "y"}                (ArraySingleString)
///     grid: [7] Demo.Cell[,] 2x2 {[-1] {v: 10}, [-2] {v: 11}, null, [-3] {v: 12}}
///     self: [1]                                      (a cycle)
///     loose: [8] Demo.Loose (untyped, library 2) {p: Int64 5, q: [12]}
///     version: [9] System.Version (untyped system class) {_Major: Int32 4}
///     list: [14] System.Collections.Generic.List`1[[System.Int16]] {_items: [15], _size: 2}
///   }
///   [12] System.Int32[][] (jagged) {[4], null}
///   [15] System.Int16[] with lower bound 5 (SingleOffset) {-1, 300}
/// Library 2 "Demo" comes first; library 13 "Other" sits between two objects.
struct EveryRecordStream {
    std::vector<std::uint8_t> bytes;
    /// Bytes up to and including MessageEnd.
    std::size_t end = 0;
};

inline EveryRecordStream everyRecordStream() {
    using B = NrbfBinaryType;
    using P = NrbfPrimitive;
    const auto primitive = [](P type) { return NrbfTypeInfo{B::Primitive, type, {}, 0}; };
    const auto demoClass = [](std::string name) {
        return NrbfTypeInfo{B::Class, P::Null, std::move(name), 2};
    };
    NrbfWriter w;
    w.header(1);
    w.library(2, "Demo");
    const std::vector<NrbfMember> rootMembers = {
        {"count", primitive(P::Int32)},
        {"label", {B::String, P::Null, {}, 0}},
        {"numbers", {B::PrimitiveArray, P::Int32, {}, 0}},
        {"things", {B::ObjectArray, P::Null, {}, 0}},
        {"words", {B::StringArray, P::Null, {}, 0}},
        {"grid", demoClass("Demo.Cell[,]")},
        {"self", {B::Object, P::Null, {}, 0}},
        {"loose", demoClass("Demo.Loose")},
        {"version", {B::SystemClass, P::Null, "System.Version", 0}},
        {"list", {B::SystemClass, P::Null, "System.Collections.Generic.List`1[[System.Int16]]", 0}},
    };
    w.classWithMembersAndTypes(1, "Demo.Root", rootMembers, 2);
    w.primitive(std::int32_t{7});
    w.objectString(3, "hi");
    for (const std::int32_t id : {4, 5, 6, 7, 1, 8, 9, 14})
        w.memberReference(id);

    w.arraySinglePrimitive(4, 3, P::Int32);
    for (const std::int32_t v : {1, 2, 3})
        w.primitive(v);

    w.arraySingleObject(5, 6);
    w.memberPrimitiveTyped(2.5);
    w.objectNull();
    w.objectNullMultiple256(2);
    w.memberReference(3);
    w.objectString(10, "x");

    w.arraySingleString(6, 4);
    w.memberReference(3);
    w.objectNullMultiple(2);
    w.objectString(11, "y");

    const std::int32_t gridLengths[] = {2, 2};
    w.binaryArray(7, NrbfArrayShape::Rectangular, gridLengths, {}, demoClass("Demo.Cell"));
    const std::vector<NrbfMember> cellMembers = {{"v", primitive(P::Int32)}};
    w.classWithMembersAndTypes(-1, "Demo.Cell", cellMembers, 2);
    w.primitive(std::int32_t{10});
    w.classWithId(-2, -1);
    w.primitive(std::int32_t{11});
    w.objectNull();
    w.classWithId(-3, -1);
    w.primitive(std::int32_t{12});

    const std::vector<std::string> looseMembers = {"p", "q"};
    w.classWithMembers(8, "Demo.Loose", looseMembers, 2);
    w.memberPrimitiveTyped(std::int64_t{5});
    w.memberReference(12);

    const std::vector<std::string> versionMembers = {"_Major"};
    w.systemClassWithMembers(9, "System.Version", versionMembers);
    w.memberPrimitiveTyped(std::int32_t{4});

    w.library(13, "Other");

    const std::int32_t jaggedLengths[] = {2};
    w.binaryArray(12, NrbfArrayShape::Jagged, jaggedLengths, {},
                  {B::PrimitiveArray, P::Int32, {}, 0});
    w.memberReference(4);
    w.objectNull();

    const std::vector<NrbfMember> listMembers = {
        {"_items", {B::PrimitiveArray, P::Int16, {}, 0}},
        {"_size", primitive(P::Int32)},
    };
    w.systemClassWithMembersAndTypes(14, "System.Collections.Generic.List`1[[System.Int16]]",
                                     listMembers);
    w.memberReference(15);
    w.primitive(std::int32_t{2});

    const std::int32_t offsetLengths[] = {2};
    const std::int32_t lowerBounds[] = {5};
    w.binaryArray(15, NrbfArrayShape::SingleOffset, offsetLengths, lowerBounds,
                  primitive(P::Int16));
    w.primitive(std::int16_t{-1});
    w.primitive(std::int16_t{300});

    w.messageEnd();
    EveryRecordStream stream;
    stream.end = w.bytes().size();
    w.string("junk after the end");
    stream.bytes = w.take();
    return stream;
}

}  // namespace engine::nrbf_test
