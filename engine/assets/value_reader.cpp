/*
 * Converts single JSON values into C++ values for the content parsers, refusing wrong types and
 * ranges instead of coercing them. The readers build on one another: vectors, colors and rotations
 * go through readFloats, which checks the shape and passes each item to readFloat. Bad content is
 * reported through the ParseContext, which knows the place in the file, and the readers rely on
 * that call not returning. An enum or struct type without a registered table is a mistake in the
 * program rather than the content, so it throws std::logic_error instead.
 */
#include "engine/assets/value_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/assets/component_registry.h"
#include "engine/assets/enum_table.h"

namespace engine::content_detail {

namespace {
bool isWhole(double d) {
    return std::isfinite(d) && std::floor(d) == d;
}

// Gives 0 to 15, or -1 for a character that is no hex digit; 'b' and 'B' both give 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#ff8000" gives about (1, 0.502, 0, 1): 80 is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
// The accepted lengths leave an even number of digits after '#', so reading s[i + 1] stays inside
// the text.
std::optional<Vec4> parseHexColor(std::string_view s) {
    if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9))
        return std::nullopt;
    // Alpha starts at 1 and is overwritten only by the nine-character form.
    Vec4 c(0, 0, 0, 1);
    for (std::size_t i = 1, channel = 0; i < s.size(); i += 2, ++channel) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        c[static_cast<glm::length_t>(channel)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
}
}  // namespace

void failExpected(const ParseContext& context, std::string_view what, const ContentJson& got) {
    context.fail(ContentError::Kind::BadValue,
                 "expected " + std::string(what) + ", got " + describeJson(got));
}

bool readBool(const ContentJson& value, const ParseContext& context) {
    if (!value.is_boolean())
        failExpected(context, "true or false", value);
    return value.get<bool>();
}

double readDouble(const ContentJson& value, const ParseContext& context) {
    if (!value.is_number())
        failExpected(context, "a number", value);
    return value.get<double>();
}

float readFloat(const ContentJson& value, const ParseContext& context) {
    const double d = readDouble(value, context);
    // Tested before the cast, because converting a double beyond the float range is undefined.
    // 1e39 is refused; a value with too many digits is just rounded.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        context.fail(ContentError::Kind::BadValue,
                     describeJson(value) + " is out of range for a float");
    return static_cast<float>(d);
}

// Takes whole numbers however the JSON library stored them: unsigned, signed or floating point.
std::int64_t readInteger(const ContentJson& value, const ParseContext& context, std::int64_t lo,
                         std::int64_t hi) {
    const auto outOfRange = [&] {
        context.fail(ContentError::Kind::BadValue, describeJson(value) + " is out of range " +
                                                       std::to_string(lo) + ".." +
                                                       std::to_string(hi));
    };
    // Must come before the signed case: is_number_integer is true for unsigned values too, and a
    // value above the int64 range would wrap when read as signed.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi))
            outOfRange();
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        const std::int64_t i = value.get<std::int64_t>();
        if (i < lo || i > hi)
            outOfRange();
        return i;
    }
    // A number written as 3.0 or 1e3 is stored as floating point but still counts as whole; 3.5 is
    // refused.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!isWhole(d))
            failExpected(context, "a whole number", value);
        // Compare as doubles: the limits of int64 are not all exact doubles, but the test is only
        // there to refuse absurd values before the cast.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
            outOfRange();
        return static_cast<std::int64_t>(d);
    }
    failExpected(context, "a whole number", value);
}

std::string readString(const ContentJson& value, const ParseContext& context) {
    if (!value.is_string())
        failExpected(context, "a string", value);
    return value.get<std::string>();
}

// `out` must have room for `count` floats. They are written as they are read, so a bad item late
// in the array leaves the earlier ones already stored.
void readFloats(const ContentJson& value, const ParseContext& context, int count, float* out) {
    const std::string what = "an array of " + std::to_string(count) + " numbers";
    if (!value.is_array() || value.size() != static_cast<std::size_t>(count))
        failExpected(context, what, value);
    for (int i = 0; i < count; ++i) {
        const ContentJson& item = value[static_cast<std::size_t>(i)];
        // Checked here, although readFloat would refuse it too, so that the message describes the
        // whole expected array.
        if (!item.is_number())
            failExpected(context, what, value);
        out[i] = readFloat(item, context);
    }
}

// Three numbers leave the fourth component at 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). Numbers
// are taken as they are, without clamping to 0..1.
Vec4 readVec4OrColor(const ContentJson& value, const ParseContext& context) {
    constexpr std::string_view what = "4 numbers, 3 numbers or \"#rrggbb[aa]\"";
    if (value.is_string()) {
        if (auto c = parseHexColor(value.get_ref<const std::string&>()))
            return *c;
        failExpected(context, what, value);
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        failExpected(context, what, value);
    Vec4 v(0, 0, 0, 1);
    readFloats(value, context, static_cast<int>(value.size()), &v[0]);
    return v;
}

// The array length selects the form: three numbers are Euler degrees, four a quaternion, which is
// scaled to unit length.
Quat readRotation(const ContentJson& value, const ParseContext& context) {
    constexpr std::string_view what = "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        failExpected(context, what, value);
    float f[4] = {0, 0, 0, 0};
    readFloats(value, context, static_cast<int>(value.size()), f);
    if (value.size() == 3)
        return eulerToQuat(Vec3(f[0], f[1], f[2]));
    // The file puts w last but the Quat constructor takes it first, hence f[3] in front. [0, 0, 0,
    // 2] becomes w = 2 with length 2, and dividing gives the identity rotation.
    const Quat q(f[3], f[0], f[1], f[2]);
    const float length = glm::length(q);
    // Written as a negated comparison so that a NaN length is refused along with one too small to
    // divide by.
    if (!(length > 1e-6f))
        context.fail(ContentError::Kind::BadValue, "a rotation quaternion may not be zero");
    return q / length;
}

// Accepts a name from the enum's table or an integer the table contains. A number stored as
// floating point, such as 1.0, is refused.
std::int64_t readEnum(const ContentJson& value, const ParseContext& context, std::type_index type) {
    const EnumTable* table = context.findEnum(type);
    if (!table)
        throw std::logic_error(context.location() + ": enum " + readableTypeName(type) +
                               " has no name table; register it with ComponentRegistry::addEnum");
    if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        if (auto v = table->valueOf(name))
            return *v;
        context.fail(ContentError::Kind::BadValue, "unknown " + table->typeName() + " \"" + name +
                                                       "\" (names: " + table->namesList() + ")");
    }
    if (value.is_number_integer()) {
        // Above the int64 range the cast would wrap onto some small (maybe valid) value.
        const bool fits = !value.is_number_unsigned() ||
                          value.get<std::uint64_t>() <=
                              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // The 0 is only a filler for a number that does not fit; testing `fits` first below keeps
        // it from being looked up as a real value.
        const std::int64_t v = fits ? value.get<std::int64_t>() : 0;
        if (fits && table->hasValue(v))
            return v;
        context.fail(ContentError::Kind::BadValue,
                     describeJson(value) + " is not a " + table->typeName() +
                         " value (names: " + table->namesList() + ")");
    }
    failExpected(context, "a " + table->typeName() + " name", value);
}

// Checks only the shape of the reference and gathers its text; whether the object or component
// exists is not decided here. A plain string is the path alone, while the object form may also
// name a component type if `kind` is Component.
ReferenceRequest readReference(const ContentJson& value, const ParseContext& context,
                               ReferenceRequest::Kind kind) {
    ReferenceRequest request;
    request.kind = kind;
    const bool component = kind == ReferenceRequest::Kind::Component;
    if (value.is_string()) {
        request.path = value.get<std::string>();
    } else if (value.is_object()) {
        // An unknown key, a value that is not a string, or "component" in a reference to an object
        // all end in the same error.
        for (const auto& [key, item] : value.items()) {
            if (key == "path" && item.is_string()) {
                request.path = item.get<std::string>();
            } else if (key == "component" && component && item.is_string()) {
                request.componentType = item.get<std::string>();
            } else {
                failExpected(context,
                             component ? "an object path or {\"path\": ..., \"component\": ...}"
                                       : "an object path or {\"path\": ...}",
                             value);
            }
        }
    } else {
        failExpected(context, "an object path", value);
    }
    // Also catches the object form without a path, such as {"component": "Door"}.
    if (request.path.empty())
        context.fail(ContentError::Kind::BadValue, "empty object path");
    return request;
}

// The type comes from the program, not from the content, so a missing table is reported as a logic
// error that names the call needed to register it.
const RecordType& recordType(const ParseContext& context, std::type_index type) {
    const RecordType* record = context.findRecord(type);
    if (!record)
        throw std::logic_error(
            context.location() + ": struct " + readableTypeName(type) +
            " has no field table; register it with ComponentRegistry::addRecord");
    return *record;
}

}  // namespace engine::content_detail
