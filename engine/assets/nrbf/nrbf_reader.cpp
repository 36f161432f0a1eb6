/*
 * Turns a binary record stream into an object graph in one forward pass. After the header, run
 * alternates between top-level records and the values of unfinished objects, which wait on an
 * explicit stack so that nesting in the stream does not deepen the call stack. Objects sit in one
 * growing list and are named by index, since growth can move them. References are only noted
 * during the pass and are linked after the last record, because an id may be used before it is
 * defined.
 */
#include "engine/assets/nrbf/nrbf_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/nrbf/nrbf_cursor.h"
#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_types.h"
#include "engine/assets/nrbf/nrbf_value.h"

namespace engine {

namespace {

/// .NET arrays have at most 32 dimensions.
constexpr std::int32_t kMaxRank = 32;

std::string hexOffset(std::size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

std::string recordName(NrbfRecordType type) {
    return std::string(toString(type));
}

/// Fewest bytes one value of the type takes in the stream.
std::size_t minimumSize(NrbfPrimitive type) {
    switch (type) {
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Double:
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
        // Besides the one-byte types, Char may be a single UTF-8 byte, and Decimal is a string
        // whose length prefix alone takes a byte.
        default:
            return 1;
    }
}

bool isClassRecord(NrbfRecordType type) {
    switch (type) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembers:
        case NrbfRecordType::ClassWithMembers:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
            return true;
        default:
            return false;
    }
}

// Must agree with Parser::readObject, whose default branch takes anything it does not list for a
// class record. A type added here needs a case there.
bool isObjectRecord(NrbfRecordType type) {
    switch (type) {
        case NrbfRecordType::BinaryObjectString:
        case NrbfRecordType::BinaryArray:
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return true;
        default:
            return isClassRecord(type);
    }
}

/// An object whose members or elements are still being read.
struct Frame {
    // Position in Parser::objects_. A pointer would dangle once the list grows.
    std::uint32_t object = 0;
    // How many values the object must end up with; how many it has so far is the size of its value
    // vector.
    std::uint32_t count = 0;
};

/// A MemberReference waiting for the end of the stream, when every id is known.
struct PendingReference {
    std::uint32_t object = 0;
    // Position among the owner's members or elements. It stays right because values are only ever
    // appended.
    std::uint32_t slot = 0;
    std::int32_t id = 0;
    // Start of the reference record, kept so that an id that is never defined can be reported
    // where it was used.
    std::size_t offset = 0;
};

/// A Class type named in member or element types; its library may be defined later.
struct LibraryUse {
    std::int32_t libraryId = 0;
    // Where the library id was read, for the error message in resolve.
    std::size_t offset = 0;
    std::string className;
};

// Holds the state of one pass. run moves the results out at the end, so an instance is good for a
// single run.
class Parser {
  public:
    Parser(std::span<const std::uint8_t> bytes, const NrbfLimits& limits)
        : cursor_(bytes), limits_(limits), reserveBudget_(bytes.size()) {}

    NrbfGraph run();

  private:
    void readHeader();
    NrbfRecordType readRecordType();
    void readLibrary(std::size_t at);
    /// Reads an object record whose type byte is already read; returns the new object's index.
    /// Pushes a frame when the object's members or elements are records still to come.
    std::uint32_t readObject(NrbfRecordType type, std::size_t at);
    std::uint32_t readClass(NrbfRecordType type, std::size_t at);
    std::uint32_t readBinaryArray(std::size_t at);
    std::uint32_t readSingleArray(NrbfRecordType type, std::size_t at);
    /// Reads values of the object on top of the stack until it has them all (then pops it) or
    /// one of them starts an object with values of its own (then that one is on top).
    void readValues();
    /// Reads the next value of the object on top of the stack; true when it pushed a new frame.
    bool readSlot();

    std::shared_ptr<NrbfClassInfo> readClassInfo(std::int32_t& id);
    void readMemberTypes(NrbfClassInfo& info);
    NrbfTypeInfo readTypeInfo(NrbfBinaryType type);
    NrbfPrimitive readPrimitiveType(std::string_view what, bool forValues);
    NrbfBinaryType readBinaryType(std::string_view what);
    std::int32_t readCount(std::string_view what);
    NrbfValue readPrimitive(NrbfPrimitive type);

    std::uint32_t addObject(std::int32_t id, std::size_t at, NrbfObject&& object);
    std::uint32_t startClass(std::int32_t id, std::size_t at,
                             std::shared_ptr<const NrbfClassInfo> info);
    std::uint32_t startArray(std::int32_t id, std::size_t at, NrbfArray&& array,
                             std::uint64_t count, std::size_t countAt);
    /// How many of an object's `count` values to make room for before they are read.
    std::size_t reservation(std::uint64_t count);
    std::vector<NrbfValue>& valuesOf(std::uint32_t object);
    std::string describeFrame(const Frame& frame);
    void resolve();

    NrbfCursor cursor_;
    NrbfLimits limits_;
    std::int32_t rootId_ = 0;
    // Only appended to, so an index handed out once keeps naming the same object.
    std::vector<NrbfObject> objects_;
    std::unordered_map<std::int32_t, std::uint32_t> ids_;
    // Keyed by the object id of the instance whose record spelled out the class, which is what
    // ClassWithId refers to.
    std::unordered_map<std::int32_t, std::shared_ptr<const NrbfClassInfo>> metadata_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // The back is the object whose values come next in the stream; those below it are waiting for
    // it to finish.
    std::vector<Frame> stack_;
    std::vector<PendingReference> pending_;
    std::vector<LibraryUse> libraryUses_;
    // Total over the whole stream, not per array, because a run takes a few bytes however many
    // elements it stands for.
    std::size_t nullRunElements_ = 0;
    // Values room is made for ahead of reading them, one per input byte: every value the stream
    // writes takes a byte at least, but objects nested inline each declare their counts before
    // any of their values, so the counts alone are no bound.
    std::size_t reserveBudget_;
};

NrbfGraph Parser::run() {
    // A guess that saves most regrowth: typical streams hold an object per few dozen bytes.
    const std::size_t expectedObjects = cursor_.remaining() / 24;
    objects_.reserve(expectedObjects);
    ids_.reserve(expectedObjects);
    readHeader();
    for (;;) {
        // The bytes after an unfinished object belong to it, so the stack must be empty before a
        // record can count as top-level. Each turn of the loop either finishes the top object or
        // leaves a new one above it.
        if (!stack_.empty()) {
            readValues();
            continue;
        }
        // Taken before the type byte is read, so that errors and the object's stored offset name
        // the start of the record.
        const std::size_t at = cursor_.offset();
        const NrbfRecordType type = readRecordType();
        if (type == NrbfRecordType::MessageEnd)
            break;
        if (type == NrbfRecordType::BinaryLibrary) {
            readLibrary(at);
        } else if (isObjectRecord(type)) {
            // The returned index is not needed here, since a top-level object is reached through
            // its id.
            readObject(type, at);
        } else if (type == NrbfRecordType::SerializedStreamHeader) {
            throw NrbfError(at, "a second SerializationHeader record");
        } else {
            throw NrbfError(at, recordName(type) + " record outside any object");
        }
    }
    const std::size_t endOffset = cursor_.offset();
    // With the last record read, forward references can be settled. This has to come before the
    // moves below, as it uses the ids, the libraries and the objects.
    resolve();
    const auto root = ids_.find(rootId_);
    // Offset 1 is where the header stores the root id, right after its type byte.
    if (root == ids_.end())
        throw NrbfError(1, "root object " + std::to_string(rootId_) + " is never defined");
    const std::uint32_t rootIndex = root->second;
    return NrbfGraph(std::move(objects_), std::move(ids_), std::move(libraries_), rootIndex,
                     endOffset);
}

// The header is 17 bytes: a type byte and four 32-bit integers. The root id is only stored,
// because the object it names has not been read yet, and the header id is read just to step over
// it.
void Parser::readHeader() {
    const std::uint8_t type = cursor_.readU8("record type");
    if (type != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
        throw NrbfError(0, "stream starts with record type " + std::to_string(type) +
                               ", not a SerializationHeader");
    }
    rootId_ = cursor_.readI32("root id");
    cursor_.readI32("header id");
    const std::size_t versionAt = cursor_.offset();
    const std::int32_t major = cursor_.readI32("major version");
    const std::int32_t minor = cursor_.readI32("minor version");
    if (major != 1 || minor != 0) {
        throw NrbfError(versionAt, "format version " + std::to_string(major) + "." +
                                       std::to_string(minor) + " is not 1.0");
    }
}

NrbfRecordType Parser::readRecordType() {
    const std::size_t at = cursor_.offset();
    const std::uint8_t code = cursor_.readU8("record type");
    const auto type = static_cast<NrbfRecordType>(code);
    // An empty name marks a code that is no known record type, so this check depends on toString
    // naming each record type the parser accepts.
    if (toString(type).empty())
        throw NrbfError(at, "unknown record type " + std::to_string(code));
    // Refused here, so the switches further on need no case for them.
    if (type == NrbfRecordType::MethodCall || type == NrbfRecordType::MethodReturn) {
        throw NrbfError(at, "record type " + recordName(type) + " (" + std::to_string(code) +
                                ") is not supported");
    }
    return type;
}

void Parser::readLibrary(std::size_t at) {
    const std::int32_t id = cursor_.readI32("library id");
    std::string name = cursor_.readString("library name");
    // emplace leaves an existing entry alone and reports it, so a repeated id is an error rather
    // than a silent replacement.
    if (!libraries_.emplace(id, std::move(name)).second)
        throw NrbfError(at, "library id " + std::to_string(id) + " is defined twice");
}

// A string is complete when this returns. Classes and arrays may leave a frame on the stack, and
// the caller then has to read their values before it goes on with anything else.
std::uint32_t Parser::readObject(NrbfRecordType type, std::size_t at) {
    switch (type) {
        case NrbfRecordType::BinaryObjectString: {
            const std::int32_t id = cursor_.readI32("object id");
            NrbfObject object;
            object.body = cursor_.readString("string");
            return addObject(id, at, std::move(object));
        }
        case NrbfRecordType::BinaryArray:
            return readBinaryArray(at);
        case NrbfRecordType::ArraySinglePrimitive:
        case NrbfRecordType::ArraySingleObject:
        case NrbfRecordType::ArraySingleString:
            return readSingleArray(type, at);
        // Both callers have sorted out the other record types by now, so only class records arrive
        // here.
        default:
            return readClass(type, at);
    }
}

std::uint32_t Parser::readClass(NrbfRecordType type, std::size_t at) {
    std::int32_t id = 0;
    // This form carries just two ids: its own, and that of an earlier instance whose names and
    // types it shares.
    if (type == NrbfRecordType::ClassWithId) {
        id = cursor_.readI32("object id");
        const std::size_t metadataAt = cursor_.offset();
        const std::int32_t metadataId = cursor_.readI32("metadata id");
        const auto it = metadata_.find(metadataId);
        if (it == metadata_.end()) {
            throw NrbfError(metadataAt, "ClassWithId refers to metadata " +
                                            std::to_string(metadataId) +
                                            ", which no earlier class record defines");
        }
        return startClass(id, at, it->second);
    }
    auto info = readClassInfo(id);
    const bool withTypes = type == NrbfRecordType::SystemClassWithMembersAndTypes ||
                           type == NrbfRecordType::ClassWithMembersAndTypes;
    // The order of these steps is the order in the record: names, then types if present, then the
    // library id.
    if (withTypes)
        readMemberTypes(*info);
    // The system forms have no library field and keep the default kNrbfSystemLibrary.
    if (type == NrbfRecordType::ClassWithMembers ||
        type == NrbfRecordType::ClassWithMembersAndTypes) {
        const std::size_t libraryAt = cursor_.offset();
        info->libraryId = cursor_.readI32("library id");
        // The class's own library must already be defined at this point, whereas libraries named
        // in member types are checked only in resolve.
        if (!libraries_.contains(info->libraryId)) {
            throw NrbfError(libraryAt, "class " + info->name + " names library " +
                                           std::to_string(info->libraryId) +
                                           ", which no earlier BinaryLibrary record defines");
        }
    }
    // startClass gets a copy of the pointer and goes first, because it throws on a duplicate id,
    // so the emplace after it meets no existing key. The metadata is then in place before any
    // member is read, which lets a nested object share the class of the object around it.
    const std::uint32_t index = startClass(id, at, info);
    metadata_.emplace(id, std::move(info));
    return index;
}

// Returns the id through the parameter because it precedes the name in the record. The library and
// the member types are left for readClass to fill in.
std::shared_ptr<NrbfClassInfo> Parser::readClassInfo(std::int32_t& id) {
    auto info = std::make_shared<NrbfClassInfo>();
    id = cursor_.readI32("object id");
    info->name = cursor_.readString("class name");
    const std::size_t countAt = cursor_.offset();
    const std::int32_t count = readCount("member count");
    if (static_cast<std::size_t>(count) > limits_.maxMembers) {
        throw NrbfError(countAt, "member count " + std::to_string(count) +
                                     " is more than the limit of " +
                                     std::to_string(limits_.maxMembers));
    }
    // Each name takes at least its one-byte length prefix, so a count above the bytes left cannot
    // be honest and is refused before the reserve.
    cursor_.requireItems(countAt, static_cast<std::uint64_t>(count), "member count");
    info->memberNames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        info->memberNames.push_back(cursor_.readString("member name"));
    return info;
}

// Takes two passes because the stream lists the binary types of all members first and only then
// the details of those that need any. For an Int32 and a String member that is two type bytes,
// then one byte for the Int32 and nothing for the String.
void Parser::readMemberTypes(NrbfClassInfo& info) {
    const std::size_t count = info.memberNames.size();  // within limits_.maxMembers
    std::vector<NrbfBinaryType> binaryTypes;
    binaryTypes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        binaryTypes.push_back(readBinaryType("member binary type"));
    info.memberTypes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        info.memberTypes.push_back(readTypeInfo(binaryTypes[i]));
}

NrbfTypeInfo Parser::readTypeInfo(NrbfBinaryType type) {
    NrbfTypeInfo info;
    info.binaryType = type;
    switch (type) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            info.primitive = readPrimitiveType("primitive type", false);
            break;
        case NrbfBinaryType::SystemClass:
            info.className = cursor_.readString("class name");
            break;
        case NrbfBinaryType::Class: {
            info.className = cursor_.readString("class name");
            const std::size_t libraryAt = cursor_.offset();
            info.libraryId = cursor_.readI32("library id");
            // The library may be defined further on, so the use is noted and checked at the end.
            libraryUses_.push_back({info.libraryId, libraryAt, info.className});
            break;
        }
        // The remaining types are fully described by their binary type and have no further bytes.
        default:
            break;
    }
    return info;
}

NrbfPrimitive Parser::readPrimitiveType(std::string_view what, bool forValues) {
    const std::size_t at = cursor_.offset();
    const std::uint8_t code = cursor_.readU8(what);
    if (!isNrbfPrimitive(code))
        throw NrbfError(at, "unknown primitive type " + std::to_string(code));
    const auto type = static_cast<NrbfPrimitive>(code);
    // Null and String take no fixed room and mean something only on a value of their own; as a
    // declared member or element type they would let a few bytes stand for any number of values.
    if (!forValues && (type == NrbfPrimitive::Null || type == NrbfPrimitive::String)) {
        throw NrbfError(at, "primitive type " + std::string(toString(type)) +
                                " cannot type members or elements");
    }
    return type;
}

NrbfBinaryType Parser::readBinaryType(std::string_view what) {
    const std::size_t at = cursor_.offset();
    const std::uint8_t code = cursor_.readU8(what);
    // Compares with the highest code only, which relies on PrimitiveArray being the last
    // enumerator and on there being no gaps below it.
    if (code > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
        throw NrbfError(at, "unknown binary type " + std::to_string(code));
    return static_cast<NrbfBinaryType>(code);
}

// The result is never negative, which is what makes the callers' casts to unsigned types sound.
std::int32_t Parser::readCount(std::string_view what) {
    const std::size_t at = cursor_.offset();
    const std::int32_t count = cursor_.readI32(what);
    if (count < 0)
        throw NrbfError(at, std::string(what) + " " + std::to_string(count) + " is negative");
    return count;
}

std::uint32_t Parser::readBinaryArray(std::size_t at) {
    const std::int32_t id = cursor_.readI32("object id");
    NrbfArray array;
    const std::size_t shapeAt = cursor_.offset();
    const std::uint8_t shape = cursor_.readU8("array shape");
    if (shape > static_cast<std::uint8_t>(NrbfArrayShape::RectangularOffset))
        throw NrbfError(shapeAt, "unknown array shape " + std::to_string(shape));
    array.shape = static_cast<NrbfArrayShape>(shape);
    const std::size_t rankAt = cursor_.offset();
    const std::int32_t rank = cursor_.readI32("array rank");
    const bool rectangular = array.shape == NrbfArrayShape::Rectangular ||
                             array.shape == NrbfArrayShape::RectangularOffset;
    if (rank < 1 || rank > kMaxRank) {
        throw NrbfError(rankAt, "array rank " + std::to_string(rank) + " is not in 1.." +
                                    std::to_string(kMaxRank));
    }
    // Only the rectangular shapes may have several dimensions. A jagged array is a one-dimensional
    // array whose elements are arrays.
    if (!rectangular && rank != 1) {
        throw NrbfError(rankAt, std::string(toString(array.shape)) + " array has rank " +
                                    std::to_string(rank) + ", not 1");
    }
    const std::size_t lengthsAt = cursor_.offset();
    std::uint64_t count = 1;
    array.lengths.reserve(static_cast<std::size_t>(rank));
    for (std::int32_t i = 0; i < rank; ++i) {
        const std::int32_t length = readCount("array length");
        array.lengths.push_back(length);
        // Lengths 3, 4 and 5 give 3, 12 and 60. Checking after each factor keeps the product from
        // growing unchecked over up to 32 dimensions, and a zero length holds it at zero from
        // there on.
        count *= static_cast<std::uint64_t>(length);  // at most 2^31 per factor: checked below
        if (count > limits_.maxArrayElements) {
            throw NrbfError(lengthsAt, "array of " + std::to_string(count) +
                                           " elements is more than the limit of " +
                                           std::to_string(limits_.maxArrayElements));
        }
    }
    if (hasLowerBounds(array.shape)) {
        for (std::int32_t i = 0; i < rank; ++i)
            array.lowerBounds.push_back(cursor_.readI32("array lower bound"));
    } else {
        // Zeros stand in for the bounds the record does not carry, so there is one per dimension
        // whatever the shape.
        array.lowerBounds.assign(static_cast<std::size_t>(rank), 0);
    }
    const NrbfBinaryType elementType = readBinaryType("array element binary type");
    array.elementType = readTypeInfo(elementType);
    return startArray(id, at, std::move(array), count, lengthsAt);
}

std::uint32_t Parser::readSingleArray(NrbfRecordType type, std::size_t at) {
    const std::int32_t id = cursor_.readI32("object id");
    const std::size_t lengthAt = cursor_.offset();
    const std::int32_t length = readCount("array length");
    NrbfArray array;
    array.lengths = {length};
    array.lowerBounds = {0};
    // Only the primitive form spells out its element type, in a byte after the length; for the
    // others the record type says it.
    if (type == NrbfRecordType::ArraySinglePrimitive) {
        array.elementType.binaryType = NrbfBinaryType::Primitive;
        array.elementType.primitive = readPrimitiveType("primitive type", false);
    } else {
        array.elementType.binaryType = type == NrbfRecordType::ArraySingleString
                                           ? NrbfBinaryType::String
                                           : NrbfBinaryType::Object;
    }
    if (static_cast<std::size_t>(length) > limits_.maxArrayElements) {
        throw NrbfError(lengthAt, "array of " + std::to_string(length) +
                                      " elements is more than the limit of " +
                                      std::to_string(limits_.maxArrayElements));
    }
    return startArray(id, at, std::move(array), static_cast<std::uint64_t>(length), lengthAt);
}

// The index is the list size before the append, so the id map and the list have to grow together,
// and only here.
std::uint32_t Parser::addObject(std::int32_t id, std::size_t at, NrbfObject&& object) {
    const auto index = static_cast<std::uint32_t>(objects_.size());
    const auto [it, added] = ids_.emplace(id, index);
    if (!added) {
        // On a duplicate, `it` is the entry of the first object, which supplies the offset for the
        // message.
        throw NrbfError(at, "object id " + std::to_string(id) + " is defined twice (first at " +
                                hexOffset(objects_[it->second].offset) + ")");
    }
    object.id = id;
    object.offset = at;
    objects_.push_back(std::move(object));
    return index;
}

std::uint32_t Parser::startClass(std::int32_t id, std::size_t at,
                                 std::shared_ptr<const NrbfClassInfo> info) {
    const std::size_t count = info->memberNames.size();
    // Every member value takes at least one byte, whether a primitive or a record.
    if (count > cursor_.remaining()) {
        throw NrbfError(at, info->name + " has " + std::to_string(count) +
                                " members, which run past the end (" +
                                std::to_string(cursor_.remaining()) + " bytes left)");
    }
    NrbfObject object;
    NrbfClass& instance = object.body.emplace<NrbfClass>();
    instance.info = std::move(info);
    // Only sets room aside. The members are appended one at a time by readSlot.
    instance.members.reserve(reservation(count));
    const std::uint32_t index = addObject(id, at, std::move(object));
    // An instance without members is complete already and needs no frame.
    if (count > 0)
        stack_.push_back({index, static_cast<std::uint32_t>(count)});
    return index;
}

// Primitive elements are packed without record bytes, so they are read here in one go and the
// array is finished on return. Other elements are records, so the array is registered empty and a
// frame is pushed for readValues to fill it.
std::uint32_t Parser::startArray(std::int32_t id, std::size_t at, NrbfArray&& array,
                                 std::uint64_t count, std::size_t countAt) {
    const bool primitive = array.elementType.binaryType == NrbfBinaryType::Primitive;
    if (primitive) {
        const NrbfPrimitive type = array.elementType.primitive;
        const std::size_t size = minimumSize(type);
        // Dividing the bytes left avoids an overflow that multiplying the count could cause. With
        // 10 bytes left, Int32 allows 10 / 4 = 2 elements, so a count of 3 is refused.
        if (count > cursor_.remaining() / size) {
            throw NrbfError(countAt, "array of " + std::to_string(count) + " " +
                                         std::string(toString(type)) + " runs past the end (" +
                                         std::to_string(cursor_.remaining()) + " bytes left)");
        }
        array.elements.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i)
            array.elements.push_back(readPrimitive(type));
    } else {
        // Null runs may stand for many elements each, so reserve only what the bytes allow.
        array.elements.reserve(reservation(count));
    }
    NrbfObject object;
    object.body = std::move(array);
    const std::uint32_t index = addObject(id, at, std::move(object));
    if (!primitive && count > 0)
        stack_.push_back({index, static_cast<std::uint32_t>(count)});
    return index;
}

// Hands out room from one budget for the whole stream: of 100, counts of 80 and 50 get 80 and then
// 20, and later ones get 0. A smaller grant loses nothing, as the vector still grows when values
// are appended.
std::size_t Parser::reservation(std::uint64_t count) {
    const auto granted = static_cast<std::size_t>(std::min<std::uint64_t>(count, reserveBudget_));
    reserveBudget_ -= granted;
    return granted;
}

// The reference is good only until objects_ grows, so callers ask again after adding an object.
// The object must be a class or an array, since std::get throws for a string.
std::vector<NrbfValue>& Parser::valuesOf(std::uint32_t object) {
    auto& body = objects_[object].body;
    if (auto* instance = std::get_if<NrbfClass>(&body))
        return instance->members;
    return std::get<NrbfArray>(body).elements;
}

// Gives text such as `Table.Goods (object 5 at 0x1f) has 2 of its 4 members`.
std::string Parser::describeFrame(const Frame& frame) {
    const NrbfObject& object = objects_[frame.object];
    return object.typeName() + " (object " + std::to_string(object.id) + " at " +
           hexOffset(object.offset) + ") has " + std::to_string(valuesOf(frame.object).size()) +
           " of its " + std::to_string(frame.count) + (object.asClass() ? " members" : " elements");
}

void Parser::readValues() {
    // A copy, because readSlot may push onto the stack and move its frames.
    const Frame frame = stack_.back();
    while (valuesOf(frame.object).size() < frame.count) {
        // The new object's values come next in the stream, so this one waits. When it is on top
        // again, the size of its value vector tells where to go on.
        if (readSlot())
            return;
    }
    // No frame was pushed since the last check, so the top is still this object's own.
    stack_.pop_back();
}

bool Parser::readSlot() {
    const Frame frame = stack_.back();
    // The next free position equals the number of values read so far.
    const std::uint32_t slot = static_cast<std::uint32_t>(valuesOf(frame.object).size());
    // Must not be used after readObject below, which can grow objects_ and leave it dangling.
    const NrbfObject& owner = objects_[frame.object];
    const NrbfTypeInfo* declared = nullptr;
    if (const auto* instance = owner.asClass()) {
        // Without types `declared` stays null, and the value is then read as a record.
        if (!instance->info->memberTypes.empty())
            declared = &instance->info->memberTypes[slot];
    } else {
        declared = &std::get<NrbfArray>(owner.body).elementType;
    }
    // A member declared as primitive is written as its bare value with no record type in front, so
    // it has to be handled before readRecordType takes a byte.
    if (declared && declared->binaryType == NrbfBinaryType::Primitive) {
        NrbfValue value = readPrimitive(declared->primitive);
        valuesOf(frame.object).push_back(std::move(value));
        return false;
    }

    std::size_t at = cursor_.offset();
    NrbfRecordType type = readRecordType();
    // Library records may stand in front of a value. They fill no slot, so reading goes on until a
    // record that does.
    while (type == NrbfRecordType::BinaryLibrary) {
        readLibrary(at);
        at = cursor_.offset();
        type = readRecordType();
    }
    switch (type) {
        case NrbfRecordType::ObjectNull:
            valuesOf(frame.object).emplace_back();
            return false;
        case NrbfRecordType::ObjectNullMultiple256:
        case NrbfRecordType::ObjectNullMultiple: {
            if (owner.asClass())
                throw NrbfError(at, "null run among the members of " + owner.typeName());
            const std::size_t countAt = cursor_.offset();
            // The two forms differ only in the width of the count: one byte or a signed 32-bit
            // integer.
            const std::int32_t count = type == NrbfRecordType::ObjectNullMultiple256
                                           ? cursor_.readU8("null count")
                                           : readCount("null count");
            // With 10 elements declared and 7 filled, 3 are left and a run of 4 is refused.
            // Otherwise the vector could outgrow the declared count.
            const std::uint32_t left = frame.count - slot;
            if (static_cast<std::uint32_t>(count) > left) {
                throw NrbfError(countAt, "run of " + std::to_string(count) + " nulls overflows " +
                                             owner.typeName() + " (" + std::to_string(left) +
                                             " elements left)");
            }
            // Added and checked before the insert, so the limit applies before the memory is
            // taken.
            nullRunElements_ += static_cast<std::size_t>(count);
            if (nullRunElements_ > limits_.maxNullRunElements) {
                throw NrbfError(countAt, "null runs stand for more than the limit of " +
                                             std::to_string(limits_.maxNullRunElements) +
                                             " elements");
            }
            auto& values = valuesOf(frame.object);
            values.insert(values.end(), static_cast<std::size_t>(count), NrbfValue{});
            return false;
        }
        case NrbfRecordType::MemberReference: {
            const std::int32_t id = cursor_.readI32("reference id");
            pending_.push_back({frame.object, slot, id, at});
            // Index 0 only holds the place until resolve puts in the real one; the entry in
            // pending_ records which slot to patch.
            valuesOf(frame.object).push_back(NrbfRef{id, 0});
            return false;
        }
        case NrbfRecordType::MemberPrimitiveTyped: {
            // This record names its own type, so Null and String are allowed here.
            const NrbfPrimitive primitive = readPrimitiveType("primitive type", true);
            NrbfValue value = readPrimitive(primitive);
            valuesOf(frame.object).push_back(std::move(value));
            return false;
        }
        // The object on top still lacks values, so the stream ends too early.
        case NrbfRecordType::MessageEnd:
            throw NrbfError(at, "MessageEnd before " + describeFrame(frame));
        case NrbfRecordType::SerializedStreamHeader:
            throw NrbfError(at, "a second SerializationHeader record");
        default:
            break;
    }
    // An object written in place: a string, an inline struct or an array.
    const std::size_t depth = stack_.size();
    const std::uint32_t child = readObject(type, at);
    // The values are looked up afresh because readObject may have moved the objects. The slot is
    // filled before the child's own values are read, so the parent's count is already right when
    // its turn comes again.
    valuesOf(frame.object).push_back(NrbfRef{objects_[child].id, child});
    // Strings, primitive arrays and empty objects leave the stack as it was, and the caller can go
    // straight on to the next slot.
    return stack_.size() != depth;
}

NrbfValue Parser::readPrimitive(NrbfPrimitive type) {
    constexpr std::string_view what = "value";
    switch (type) {
        case NrbfPrimitive::Boolean:
            // Any nonzero byte counts as true.
            return cursor_.readU8(what) != 0;
        case NrbfPrimitive::Byte:
            return cursor_.readU8(what);
        case NrbfPrimitive::Char:
            return cursor_.readUtf8Char(what);
        case NrbfPrimitive::Decimal:
            // The stream writes decimals as text, and the text is kept without being checked or
            // converted.
            return NrbfDecimal{cursor_.readString("decimal")};
        case NrbfPrimitive::Double:
            return cursor_.readF64(what);
        case NrbfPrimitive::Int16:
            return cursor_.readI16(what);
        case NrbfPrimitive::Int32:
            return cursor_.readI32(what);
        case NrbfPrimitive::Int64:
            return cursor_.readI64(what);
        case NrbfPrimitive::SByte:
            return cursor_.readI8(what);
        case NrbfPrimitive::Single:
            return cursor_.readF32(what);
        case NrbfPrimitive::TimeSpan:
            return NrbfTimeSpan{cursor_.readI64(what)};
        case NrbfPrimitive::DateTime:
            // The 64 bits are stored as read, with no split into parts.
            return NrbfDateTime{cursor_.readU64(what)};
        case NrbfPrimitive::UInt16:
            return cursor_.readU16(what);
        case NrbfPrimitive::UInt32:
            return cursor_.readU32(what);
        case NrbfPrimitive::UInt64:
            return cursor_.readU64(what);
        case NrbfPrimitive::Null:
            return std::monostate{};
        case NrbfPrimitive::String:
            return cursor_.readString("string");
    }
    // Reached only for a value outside the enumeration, which readPrimitiveType has already
    // refused.
    return std::monostate{};
}

// Runs once, after the last record, when a missing id or library can no longer turn up later.
void Parser::resolve() {
    for (const PendingReference& reference : pending_) {
        const auto it = ids_.find(reference.id);
        if (it == ids_.end()) {
            throw NrbfError(reference.offset, "reference to object " +
                                                  std::to_string(reference.id) +
                                                  ", which the stream never defines");
        }
        // readSlot put an NrbfRef in this slot when it noted the reference, so std::get finds one.
        // Inline objects got their index at once and are not in this list.
        std::get<NrbfRef>(valuesOf(reference.object)[reference.slot]).index = it->second;
    }
    for (const LibraryUse& use : libraryUses_) {
        if (!libraries_.contains(use.libraryId)) {
            throw NrbfError(use.offset, "type " + use.className + " names library " +
                                            std::to_string(use.libraryId) +
                                            ", which the stream never defines");
        }
    }
}

}  // namespace

// A fresh parser per call means calls share no state. Strings are copied out of the input, so the
// graph does not need `bytes` once this returns.
NrbfGraph readNrbf(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
    return Parser(bytes, limits).run();
}

}  // namespace engine
