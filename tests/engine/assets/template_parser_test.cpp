/*
 * Runs template JSON through its whole path and checks each end of it: text is parsed into a flat
 * list of template objects, instantiated into a scene, and read back from the resulting
 * components. The fixtures build on one another, from one component holding every kind of field,
 * to a small tree for reference paths, to a table of inputs that must fail with a given kind and
 * message. Registry and type checks close the set. Bad content is expected to surface as
 * ContentError, while mistakes in registering types are expected as std::logic_error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "content_test_types.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/json_reader.h"
#include "engine/core/scene.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace engine::testing {
namespace {

using Kind = ContentError::Kind;

// For unit quaternions the dot product is the cosine of half the angle between them, so its
// absolute value is 1 for equal rotations. The 1e-5 tolerance lets them differ by about half a
// degree. Both inputs must have unit length, since the length enters the product as well.
void expectNear(const Quat& a, const Quat& b) {
    // q and -q are one rotation.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

// Shared base of the parser, reference and error tests. Its helper goes through parse and
// instantiate together, so a failed check on a component may come from either step.
class TemplateParserTest : public ContentTest {
  protected:
    /// Builds a one-object template whose Everything component has `fields`, and returns it.
    Everything& everything(const std::string& fields) {
        // The argument must be a complete JSON object with its braces, because it is pasted in as
        // the value of the "Everything" key. Passing {"count": 3} gives "components":
        // [{"Everything": {"count": 3}}].
        const Template t =
            parse(R"({"name": "E", "components": [{"Everything": )" + fields + "}]}");
        SceneObject* o = instantiate(t, scene);
        // The template is destroyed on return while callers go on reading the component, so the
        // component must not point into it.
        return *o->getComponent<Everything>();
    }
};

TEST_F(TemplateParserTest, OmittedKeysTakeTheDefaultsOfANewObject) {
    const Template t = parse("{}");
    // Asserted rather than expected, because the next line indexes the list and must not run when
    // it is empty.
    ASSERT_EQ(t.objects.size(), 1u);
    const TemplateObject& o = t.objects[0];
    EXPECT_EQ(o.name, "GameObject");
    EXPECT_EQ(o.tag, "Untagged");
    EXPECT_EQ(o.layer, 0);
    EXPECT_TRUE(o.active);
    EXPECT_EQ(o.position, Vec3(0));
    EXPECT_EQ(o.scale, Vec3(1));
    // Quat's constructor takes w first, so this is the identity rotation. The JSON form puts w
    // last.
    expectNear(o.rotation, Quat(1, 0, 0, 0));
    EXPECT_TRUE(o.components.empty());
    // Roots are indices into the object list, not objects. A file holding one bare object still
    // yields a list with the single root 0.
    EXPECT_THAT(t.roots, ElementsAre(0));
    EXPECT_EQ(t.file, "test.json");
}

TEST_F(TemplateParserTest, ReadsEveryObjectKey) {
    // The ~ delimiter is needed because the name "Door (2)" contains a parenthesis followed by a
    // quote, which would end a plain raw string early.
    const Template t = parse(R"~({
        "name": "Door (2)", "tag": "Doorway", "layer": "UI", "active": false,
        "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 3, 4]})~");
    const TemplateObject& o = t.objects[0];
    EXPECT_EQ(o.name, "Door (2)");
    EXPECT_EQ(o.tag, "Doorway");
    // The template stores the layer as a number already looked up by name, so the expected value
    // is taken from the same engine's layer table rather than written out.
    EXPECT_EQ(o.layer, engine.layers().nameToLayer("UI"));
    EXPECT_FALSE(o.active);
    EXPECT_EQ(o.position, Vec3(1, 2, 3));
    // Three numbers are read as Euler angles in degrees. Comparing against eulerToQuat ties the
    // parser to the engine's own axis order.
    expectNear(o.rotation, eulerToQuat(Vec3(10, 20, 30)));
    EXPECT_EQ(o.scale, Vec3(2, 3, 4));
}

TEST_F(TemplateParserTest, RotationAsQuaternionAndUniformScale) {
    // The number of elements picks the reading: four make a quaternion in x, y, z, w order.
    // 0.7071068 is both the sine and the cosine of 45 degrees, half of the 90 degree turn about y
    // expected below. A single number for the scale fills all three axes.
    const Template t = parse(R"({"rotation": [0, 0.7071068, 0, 0.7071068], "scale": 2})");
    expectNear(t.objects[0].rotation, angleAxis(90, Vec3(0, 1, 0)));
    EXPECT_EQ(t.objects[0].scale, Vec3(2));
    // A quaternion that is not unit length is normalised rather than scaling the object.
    expectNear(parse(R"({"rotation": [0, 0, 0, 5]})").objects[0].rotation, Quat(1, 0, 0, 0));
}

TEST_F(TemplateParserTest, ObjectsArePreOrderWithParentIndicesAndPaths) {
    // Pre-order numbers the objects A=0, A1=1, A11=2, A2=3 and B=4. A2 therefore has parent 0
    // although A11 stands just before it, and B starts a new root at index 4. A parent of -1 marks
    // a root.
    const Template t = parse(R"([
        {"name": "A", "children": [{"name": "A1", "children": [{"name": "A11"}]}, {"name": "A2"}]},
        {"name": "B"}])");
    std::vector<std::string> order;
    std::vector<int> parents;
    for (const TemplateObject& o : t.objects) {
        order.push_back(o.path);
        parents.push_back(o.parent);
    }
    EXPECT_THAT(order, ElementsAre("A", "A/A1", "A/A1/A11", "A/A2", "B"));
    EXPECT_THAT(parents, ElementsAre(-1, 0, 1, 0, -1));
    EXPECT_THAT(t.roots, ElementsAre(0, 4));
}

// `levels` objects, each the only child of the one before: 2 * levels - 1 nested JSON values.
std::string childChain(int levels) {
    // Three levels give object, array, object, array, object, which is five nested values. The
    // loops open and close one level fewer than asked for, because the innermost object has no
    // children array. With levels at 1 neither loop runs and a lone object remains.
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "n", "children": [)";
    text += R"({"name": "n"})";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

TEST_F(TemplateParserTest, AChildChainJustUnderTheNestingLimitLoads) {
    // Solves 2 * levels - 1 <= kJsonMaxDepth for the largest whole number of levels. An odd limit
    // is met exactly; an even one is missed by one, since a chain can only have an odd depth.
    const int levels = (kJsonMaxDepth + 1) / 2;
    const Template t = parse(childChain(levels));
    // Must hold before back() is used, which is undefined on an empty list.
    ASSERT_EQ(t.objects.size(), static_cast<std::size_t>(levels));
    // In a chain each object's parent is the one listed just before it. The last index is levels -
    // 1, so its parent is levels - 2.
    EXPECT_EQ(t.objects.back().parent, levels - 2);
    SceneObject* root = instantiate(t, scene);
    int depth = 1;
    // Walks down the live nodes, counting from 1 for the root, and stops at the leaf, which has no
    // child. This shows that instantiate also copes with the deepest chain, not just the parser.
    for (const Node* n = &root->node(); n->childCount() == 1; n = n->child(0))
        ++depth;
    EXPECT_EQ(depth, levels);
}

TEST_F(TemplateParserTest, AChildChainPastTheNestingLimitIsBadJsonNotACrash) {
    // The first count is the shortest chain that goes over the limit. The second is far longer, to
    // show that depth is refused by the limit and not by running out of stack.
    for (const int levels : {(kJsonMaxDepth + 1) / 2 + 1, 50000}) {
        try {
            parse(childChain(levels));
            // Reached only when parse returns without throwing, which would mean the limit was not
            // applied.
            ADD_FAILURE() << levels << " levels were read";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.kind(), Kind::BadJson) << e.what();
            EXPECT_THAT(e.what(), HasSubstr("test.json: bad JSON at line 1, column"));
            EXPECT_THAT(e.what(), HasSubstr("nested deeper than"));
        }
    }
}

TEST_F(TemplateParserTest, EveryFieldKindArrivesOnTheComponent) {
    // The numbers sit at the edges of their types: the lowest 32-bit int, the highest unsigned
    // byte, and a value too large for 32 bits. A reader that went through a narrower type on the
    // way would change at least one of them.
    Everything& e = everything(R"({
        "flag": true, "count": -2147483648, "small": 255, "big": 9000000000,
        "ratio": 0.25, "precise": 0.1, "label": "gold",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "tint": [0.5, 0.25, 1, 0.5],
        "turn": [0, 90, 0], "mode": "Running",
        "counts": [1, 2, 3], "labels": ["a", "b"], "modes": ["Dead", "Idle"],
        "points": [[1, 0, 0], [0, 1, 0]], "maybe": 1.5,
        "LevelId": 4, "shout": "hey"})");
    EXPECT_TRUE(e.flag);
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would give a value of a wider type.
    EXPECT_EQ(e.count, -2147483647 - 1);
    EXPECT_EQ(e.small, 255);
    EXPECT_EQ(e.big, 9000000000LL);
    // 0.25 is exact in binary, so comparing a float for equality is sound here.
    EXPECT_EQ(e.ratio, 0.25f);
    // 0.1 has no exact binary form. Equality holds only if the value was read and kept in double
    // precision, since a pass through float would leave a different number.
    EXPECT_EQ(e.precise, 0.1);
    EXPECT_EQ(e.label, "gold");
    EXPECT_EQ(e.v2, Vec2(1, 2));
    EXPECT_EQ(e.v3, Vec3(1, 2, 3));
    EXPECT_EQ(e.v4, Vec4(1, 2, 3, 4));
    EXPECT_EQ(e.tint, Color(0.5f, 0.25f, 1, 0.5f));
    expectNear(e.turn, eulerToQuat(Vec3(0, 90, 0)));
    EXPECT_EQ(e.mode, Mode::Running);
    EXPECT_THAT(e.counts, ElementsAre(1, 2, 3));
    EXPECT_THAT(e.labels, ElementsAre("a", "b"));
    EXPECT_THAT(e.modes, ElementsAre(Mode::Dead, Mode::Idle));
    EXPECT_THAT(e.points, ElementsAre(Vec3(1, 0, 0), Vec3(0, 1, 0)));
    EXPECT_EQ(e.maybe, 1.5f);
    EXPECT_EQ(e.LevelId(), 4);
    // LevelId is reached through a setter, and the count shows that one key in the file leads to
    // exactly one call.
    EXPECT_EQ(e.setCalls, 1);
    // The stored text differs from the text in the file, which shows that the value passed through
    // code on its way in instead of being copied straight to a member.
    EXPECT_EQ(e.shout, "hey!");
}

TEST_F(TemplateParserTest, OtherWritingsOfTheSameValues) {
    struct Case {
        const char* fields;
        // Each check gets the finished component, so a case can test whichever field it wrote.
        std::function<void(const Everything&)> check;
    };
    // Hex colour pairs are divided by 255: "80" is 128 and "40" is 64. Without a fourth part, in
    // either the hex or the array form, alpha becomes 1. A whole number written as 3.0 is accepted
    // for an int, and an enum may be given by its numeric value, where 7 stands for Dead.
    const Case cases[] = {
        {R"({"tint": "#ff8000"})",
         [](const Everything& e) { EXPECT_EQ(e.tint, Color(1, 128 / 255.0f, 0, 1)); }},
        {R"({"tint": "#FF800040"})",
         [](const Everything& e) { EXPECT_EQ(e.tint, Color(1, 128 / 255.0f, 0, 64 / 255.0f)); }},
        {R"({"tint": [0.1, 0.2, 0.3]})",
         [](const Everything& e) { EXPECT_EQ(e.tint, Color(0.1f, 0.2f, 0.3f, 1)); }},
        {R"({"count": 3.0})", [](const Everything& e) { EXPECT_EQ(e.count, 3); }},
        {R"({"ratio": 2})", [](const Everything& e) { EXPECT_EQ(e.ratio, 2.0f); }},
        {R"({"mode": 7})", [](const Everything& e) { EXPECT_EQ(e.mode, Mode::Dead); }},
        {R"({"maybe": null})", [](const Everything& e) { EXPECT_FALSE(e.maybe.has_value()); }},
        {R"({"counts": []})", [](const Everything& e) { EXPECT_TRUE(e.counts.empty()); }},
        {R"({"turn": [0, 0, 0.7071068, 0.7071068]})",
         [](const Everything& e) { expectNear(e.turn, angleAxis(90, Vec3(0, 0, 1))); }},
        {R"({"target": null, "door": null, "prefab": null})",
         [](const Everything& e) {
             EXPECT_FALSE(e.target);
             EXPECT_FALSE(e.door);
             EXPECT_EQ(e.prefab, nullptr);
         }},
        {R"({})",
         [](const Everything& e) {
             EXPECT_EQ(e.count, 0);  // omitted fields keep the class's own defaults
             EXPECT_EQ(e.setCalls, 0);
         }},
    };
    for (const Case& c : cases) {
        // Adds the JSON of the current case to any failure message, since all cases share the same
        // lines of checks.
        SCOPED_TRACE(c.fields);
        // Every case instantiates a new object, so nothing set by an earlier case can leak into
        // the defaults checked by the last one.
        c.check(everything(c.fields));
    }
}

TEST_F(TemplateParserTest, FieldsAreSetInFileOrder) {
    // Two writes of one property through its setter: the later one in the file wins.
    struct Order : Component {
        // Records the order of the setter calls; the values passed in are ignored.
        std::vector<std::string> seen;
    };
    // The table lists b, a, c while the file below writes c, a, b. The orders differ on purpose:
    // the expected result matches neither the table's order nor the alphabetical one, so it can
    // come only from the file.
    registry.add<Order>("Order", [](FieldTable<Order>& f) {
        f.setter<int>("b", [](Order& o, int) { o.seen.push_back("b"); });
        f.setter<int>("a", [](Order& o, int) { o.seen.push_back("a"); });
        f.setter<int>("c", [](Order& o, int) { o.seen.push_back("c"); });
    });
    SceneObject* o =
        instantiate(parse(R"({"components": [{"Order": {"c": 1, "a": 1, "b": 1}}]})"), scene);
    EXPECT_THAT(o->getComponent<Order>()->seen, ElementsAre("c", "a", "b"));
}

TEST_F(TemplateParserTest, RecordsAndListsOfRecordsWithReferencesInside) {
    // The two paths in "offers" take different routes: "Shop/Left" starts at the template's root,
    // while "./Right" starts at the object holding the component, which here is Shop itself. The
    // empty third record keeps its place in the list, and "shelf" puts a reference two records
    // deep.
    const Template t = parse(R"({"name": "Shop", "components": [{"Everything": {
            "offer": {"price": 5, "goods": "apple", "colors": ["#ff0000", [0, 1, 0]]},
            "offers": [{"price": 1, "where": "Shop/Left"}, {"price": 2, "where": "./Right"}, {}],
            "shelf": {"label": "top", "offers": [{"goods": "pear", "where": "Shop"}]}}}],
        "children": [{"name": "Left"}, {"name": "Right"}]})");
    SceneObject* shop = instantiate(t, scene);
    const Everything& e = *shop->getComponent<Everything>();
    EXPECT_EQ(e.offer.price, 5);
    EXPECT_EQ(e.offer.goods, "apple");
    EXPECT_THAT(e.offer.colors, ElementsAre(Color(1, 0, 0, 1), Color(0, 1, 0, 1)));
    // The record left out "where", so the reference stays empty and is not an error.
    EXPECT_FALSE(e.offer.where);
    ASSERT_EQ(e.offers.size(), 3u);
    EXPECT_EQ(e.offers[0].price, 1);
    // Compared by address with the instantiated child, so a different object with the same name
    // would not pass.
    EXPECT_EQ(e.offers[0].where.get(), &shop->node().child(0)->sceneObject());
    EXPECT_EQ(e.offers[1].where.get(), &shop->node().child(1)->sceneObject());
    EXPECT_EQ(e.offers[2].price, 0);
    EXPECT_EQ(e.shelf.label, "top");
    ASSERT_EQ(e.shelf.offers.size(), 1u);
    EXPECT_EQ(e.shelf.offers[0].goods, "pear");
    EXPECT_EQ(e.shelf.offers[0].where.get(), shop);
}

// Adds a fixed tree in which two doors share a parent and one of them carries two Door-like
// components. Each test calls build first; the other helpers read the root it leaves behind.
class ReferenceTest : public TemplateParserTest {
  protected:
    // Level
    //   Door (1)   Door, Recorder
    //   Door (2)   SlidingDoor, Door
    //     doorwayLeft
    //   Holder     Everything
    SceneObject* build(const std::string& fields) {
        // Only Holder's fields vary between tests. The order of the components on each door
        // matters, because references that give no type take the first one that fits.
        const Template t = parse(R"~({"name": "Level", "children": [
            {"name": "Door (1)", "components": ["Door", "Recorder"]},
            {"name": "Door (2)", "components": ["SlidingDoor", {"Door": {"speed": 9}}],
             "children": [{"name": "doorwayLeft"}]},
            {"name": "Holder", "components": [{"Everything": )~" +
                                 fields + "}]}]}");
        // A second call in one test points root at the newer tree, and the helpers then look only
        // there.
        root = instantiate(t, scene);
        return root;
    }
    Everything& holder() {
        // Dereferences the results of both lookups unchecked, so build must have succeeded before
        // this is called.
        return *root->node().find("Holder")->sceneObject().getComponent<Everything>();
    }
    // Paths here start below the root, as in "Door (2)/doorwayLeft", unlike template paths, which
    // begin with the root's own name.
    SceneObject& at(const char* path) { return root->node().find(path)->sceneObject(); }

    // Null until build has run.
    SceneObject* root = nullptr;
};

TEST_F(ReferenceTest, PathsFromTheRootOrFromTheHoldingObject) {
    struct Case {
        const char* path;
        const char* expected;  // from the template root; "" for the root itself
    };
    // The relative paths start at Holder. "./../Door (2)/./doorwayLeft" stays at Holder, climbs to
    // Level, enters Door (2), stays there, then enters doorwayLeft.
    const Case cases[] = {
        {"Level/Door (2)/doorwayLeft", "Door (2)/doorwayLeft"},
        {"Level", ""},
        {".", "Holder"},
        {"..", ""},
        {"../Door (1)", "Door (1)"},
        {"./../Door (2)/./doorwayLeft", "Door (2)/doorwayLeft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both fields get the same path, so a reference to an object and one to its node must
        // resolve to the same place.
        build(std::string(R"({"target": ")") + c.path + R"(", "targetNode": ")" + c.path + R"("})");
        // Looked up after build, because at() searches the tree that build has just made.
        SceneObject* expected = *c.expected ? &at(c.expected) : root;
        EXPECT_EQ(holder().target.get(), expected);
        EXPECT_EQ(holder().targetNode.get(), &expected->node());
    }
}

TEST_F(ReferenceTest, ComponentReferencesFindTheFirstOfTheFieldsType) {
    build(R"~({"door": "Level/Door (2)", "anyComponent": "Level/Door (1)"})~");
    // SlidingDoor is a Door and comes first on "Door (2)".
    EXPECT_EQ(holder().door.get(), at("Door (2)").getComponent<SlidingDoor>());
    // This field accepts any component type, so it takes Door, which is listed ahead of Recorder
    // on that object.
    EXPECT_EQ(holder().anyComponent.get(), at("Door (1)").getComponent<Door>());
}

TEST_F(ReferenceTest, AComponentTypeInTheFileChoosesWhichComponent) {
    build(R"~({"door": {"path": "Level/Door (2)", "component": "Door"},
              "anyComponent": {"path": "Level/Door (1)", "component": "Recorder"}})~");
    // The search by base class also finds the SlidingDoor, hence two results in listed order. The
    // second is the plain Door that the file asks for by name.
    const auto doors = at("Door (2)").getComponents<Door>();
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(holder().door.get(), doors[1]);
    EXPECT_EQ(holder().door->speed, 9.0f);
    // Naming the type overrides the listed order: without it this field would have taken the Door
    // that comes first.
    EXPECT_EQ(holder().anyComponent.get(), at("Door (1)").getComponent<Recorder>());
}

TEST_F(ReferenceTest, ReferencesMayPointForwardAndAcrossTheTree) {
    // R is the first object in the file and points at B, the last, so a target may not exist yet
    // when its holder is read. B points at its sibling A, and A back at R, which closes a loop;
    // references between objects may do so.
    const Template t =
        parse(R"({"name": "R", "components": [{"Door": {"next": "R/B"}}], "children": [
        {"name": "A", "components": [{"Door": {"next": "R"}}]},
        {"name": "B", "components": [{"Door": {"next": "R/A"}}]}]})");
    SceneObject* r = instantiate(t, scene);
    Door* d = r->getComponent<Door>();
    Door* a = r->node().find("A")->sceneObject().getComponent<Door>();
    Door* b = r->node().find("B")->sceneObject().getComponent<Door>();
    EXPECT_EQ(d->next.get(), b);
    EXPECT_EQ(b->next.get(), a);
    EXPECT_EQ(a->next.get(), d);
}

TEST_F(ReferenceTest, EachInstanceReferencesItsOwnObjects) {
    const Template t = parse(R"({"name": "R", "components": [{"Door": {"next": "R/A"}}],
                                 "children": [{"name": "A", "components": ["Door"]}]})");
    SceneObject* first = instantiate(t, scene);
    // One template serves both instances. References must therefore be resolved anew each time, or
    // the second copy would point into the first.
    SceneObject* second = instantiate(t, scene);
    EXPECT_EQ(first->getComponent<Door>()->next.get(),
              first->node().child(0)->sceneObject().getComponent<Door>());
    EXPECT_EQ(second->getComponent<Door>()->next.get(),
              second->node().child(0)->sceneObject().getComponent<Door>());
}

TEST_F(ReferenceTest, AReferenceEmptiesWhenItsTargetIsDestroyed) {
    build(R"~({"target": "Level/Door (1)", "door": "Level/Door (2)"})~");
    // The reference is read straight afterwards with no frame in between, so it must see the loss
    // at once. The sibling door is untouched, and the reference to it must survive.
    scene.destroyImmediate(at("Door (1)"));
    EXPECT_FALSE(holder().target);
    EXPECT_TRUE(holder().door);
}

TEST_F(TemplateParserTest, ContentNameFieldsLoadThroughTheLibrary) {
    Everything& e = everything(R"({"prefab": "Crate"})");
    ASSERT_NE(e.prefab, nullptr);
    // The same pointer comes back for the same name, so the field shares the library's template
    // and holds no copy of its own.
    EXPECT_EQ(e.prefab, library.load<Template>("Crate"));
    EXPECT_EQ(e.prefab->objects[0].name, "Crate");
}

TEST_F(TemplateParserTest, ContentNameFieldsNeedALibrary) {
    // Calls parseTemplate directly in order to pass a null library. The failure is reported as a
    // content error, tied to the field that needed a lookup.
    EXPECT_THROW(parseTemplate(R"({"components": [{"Everything": {"prefab": "Crate"}}]})", "t.json",
                               registry, engine.layers(), nullptr),
                 ContentError);
}

// Errors --------------------------------------------------------------------------------------

struct ErrorCase {
    // Becomes part of the test's name, so it must be unique in the table even after spaces and
    // punctuation have turned into underscores.
    const char* what;
    const char* json;
    Kind kind;
    const char* message;  // a part of the message (most cases give all of it)
};

class TemplateErrorTest : public TemplateParserTest,
                          public ::testing::WithParamInterface<ErrorCase> {};

// Runs once for each row of the table. An exception of some other type is not caught here and
// fails the test by itself.
TEST_P(TemplateErrorTest, NamesFileObjectAndField) {
    const ErrorCase& c = GetParam();
    try {
        parse(c.json);
        // Without this, input that is wrongly accepted would pass the test in silence.
        ADD_FAILURE() << "no error for " << c.json;
    } catch (const ContentError& e) {
        // Kinds are compared by name so that a failure prints words and not numbers. One side is
        // made a std::string because comparing two C strings would compare their addresses.
        EXPECT_EQ(toString(e.kind()), std::string(toString(c.kind))) << e.what();
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
}

// Places the mistake two levels down, so that the expected message has to spell out the full
// object path and not just the nearest name.
constexpr const char* kLevel =
    R"~({"name": "Level1", "children": [{"name": "Door (2)", "children": [
    {"name": "doorwayLeft", "components": [{"Door": {"speed": "fast"}}]}]}]})~";

// Messages read as file, object path, field, problem. List positions appear in brackets, as in
// offers[1].prise, and count from zero. Numeric rows sit just past a limit: 2147483648 is one
// above the largest int, and 18446744073709551615 is the largest unsigned 64-bit value.
// HR_FIXTURES_DIR has to be a string literal, since it is joined to its neighbours at compile
// time.
const ErrorCase kErrorCases[] = {
    {"wrong value type", kLevel, Kind::BadValue,
     R"(test.json: Level1/Door (2)/doorwayLeft: Door.speed: expected a number, got "fast")"},
    {"unknown component", R"({"name": "A", "components": ["Dor"]})", Kind::UnknownComponent,
     R"(test.json: A: Dor: unknown component type "Dor")"},
    {"unknown field", R"({"name": "A", "components": [{"Door": {"sped": 1}}]})", Kind::UnknownField,
     R"(test.json: A: Door.sped: Door has no field "sped" (fields: speed, next))"},
    {"unknown object key", R"({"name": "A", "positon": [0, 0, 0]})", Kind::UnknownField,
     R"(test.json: A: positon: unknown key "positon")"},
    {"unknown layer", R"({"name": "A", "children": [{"name": "B", "layer": "Players"}]})",
     Kind::UnknownLayer, R"(test.json: A/B: layer: unknown layer "Players")"},
    {"int out of range", R"({"name": "A", "components": [{"Everything": {"count": 2147483648}}]})",
     Kind::BadValue,
     "test.json: A: Everything.count: 2147483648 is out of range -2147483648..2147483647"},
    {"negative into unsigned", R"({"name": "A", "components": [{"Everything": {"small": -1}}]})",
     Kind::BadValue, "Everything.small: -1 is out of range 0..255"},
    {"fraction into int", R"({"name": "A", "components": [{"Everything": {"count": 2.5}}]})",
     Kind::BadValue, "Everything.count: expected a whole number, got 2.5"},
    {"float overflow", R"({"name": "A", "components": [{"Everything": {"ratio": 1e300}}]})",
     Kind::BadValue, "Everything.ratio: 1e+300 is out of range for a float"},
    {"bad enum name", R"({"name": "A", "components": [{"Everything": {"mode": "Runing"}}]})",
     Kind::BadValue, R"(Everything.mode: unknown Mode "Runing" (names: Idle, Running, Dead))"},
    {"bad enum number", R"({"name": "A", "components": [{"Everything": {"mode": 3}}]})",
     Kind::BadValue, "Everything.mode: 3 is not a Mode value"},
    {"enum number past int64",
     R"({"name": "A", "components": [{"Everything": {"mode": 18446744073709551615}}]})",
     Kind::BadValue, "Everything.mode: 18446744073709551615 is not a Mode value"},
    {"bad enum in a list",
     R"({"name": "A", "components": [{"Everything": {"modes": ["Idle", "Flying"]}}]})",
     Kind::BadValue, R"(Everything.modes[1]: unknown Mode "Flying")"},
    {"short vector", R"({"name": "A", "components": [{"Everything": {"v3": [1, 2]}}]})",
     Kind::BadValue, "Everything.v3: expected an array of 3 numbers, got an array of 2"},
    {"short position", R"({"name": "A", "position": [1, 2]})", Kind::BadValue,
     "test.json: A: position: expected an array of 3 numbers"},
    {"bad colour", R"({"name": "A", "components": [{"Everything": {"tint": "#ff00"}}]})",
     Kind::BadValue,
     R"(Everything.tint: expected 4 numbers, 3 numbers or "#rrggbb[aa]", got "#ff00")"},
    {"zero quaternion", R"({"name": "A", "rotation": [0, 0, 0, 0]})", Kind::BadValue,
     "A: rotation: a rotation quaternion may not be zero"},
    {"bool as number", R"({"name": "A", "components": [{"Everything": {"flag": 1}}]})",
     Kind::BadValue, "Everything.flag: expected true or false, got 1"},
    {"list item of wrong type",
     R"({"name": "A", "components": [{"Everything": {"counts": [1, "2"]}}]})", Kind::BadValue,
     R"(Everything.counts[1]: expected a whole number, got "2")"},
    {"record field unknown",
     R"({"name": "A", "components": [{"Everything": {"offers": [{}, {"prise": 1}]}}]})",
     Kind::UnknownField, R"(Everything.offers[1].prise: Offer has no field "prise")"},
    {"record not an object", R"({"name": "A", "components": [{"Everything": {"offer": 3}}]})",
     Kind::BadValue, "Everything.offer: expected an object, got 3"},
    {"value in a nested record",
     R"({"name": "A", "components": [{"Everything": {"shelf": {"offers": [{"price": "x"}]}}}]})",
     Kind::BadValue, "Everything.shelf.offers[0].price: expected a whole number"},
    {"setter value", R"({"name": "A", "components": [{"Everything": {"LevelId": "one"}}]})",
     Kind::BadValue, "Everything.LevelId: expected a whole number"},
    {"dangling path", R"({"name": "A", "components": [{"Everything": {"target": "A/Nope"}}]})",
     Kind::DanglingReference,
     R"(test.json: A: Everything.target: no object "A/Nope" in this template)"},
    {"dangling root", R"({"name": "A", "components": [{"Everything": {"target": "B"}}]})",
     Kind::DanglingReference, R"(no object "B" in this template)"},
    {"path above the roots",
     R"({"name": "A", "components": [{"Everything": {"targetNode": "../.."}}]})",
     Kind::DanglingReference, R"(Everything.targetNode: "../.." goes above the template's roots)"},
    {"no component of the type", R"({"name": "A", "components": [{"Everything": {"door": "A"}}]})",
     Kind::DanglingReference, R"(Everything.door: "A" has no Door component)"},
    {"named component absent",
     R"({"name": "A", "components": ["Door", {"Everything": {"door": {"path": "A", "component": "SlidingDoor"}}}]})",
     Kind::DanglingReference, R"(Everything.door: "A" has no SlidingDoor component)"},
    {"named component of another type",
     R"({"name": "A", "components": ["Recorder", {"Everything": {"door": {"path": "A", "component": "Recorder"}}}]})",
     Kind::BadValue, "Everything.door: Recorder is not a Door"},
    {"named component unknown",
     R"({"name": "A", "components": [{"Everything": {"door": {"path": "A", "component": "Dor"}}}]})",
     Kind::UnknownComponent, R"(Everything.door: unknown component type "Dor")"},
    {"dangling reference in a record",
     R"({"name": "A", "components": [{"Everything": {"offers": [{"where": "./x"}]}}]})",
     Kind::DanglingReference, R"(Everything.offers[0].where: no object "./x" in this template)"},
    {"reference not a path", R"({"name": "A", "components": [{"Everything": {"target": 4}}]})",
     Kind::BadValue, "Everything.target: expected an object path, got 4"},
    {"empty path", R"({"name": "A", "components": [{"Everything": {"target": ""}}]})",
     Kind::BadValue, "Everything.target: empty object path"},
    {"missing resource", R"({"name": "A", "components": [{"Everything": {"prefab": "Nothing"}}]})",
     Kind::MissingResource,
     R"(test.json: A: Everything.prefab: )" HR_FIXTURES_DIR
     R"(/content/templates/Nothing.json: no such resource "Nothing")"},
    {"bad resource name",
     R"({"name": "A", "components": [{"Everything": {"prefab": "../library/x"}}]})", Kind::BadName,
     R"(Everything.prefab: bad content name "../library/x")"},
    {"error inside a loaded resource",
     R"({"name": "A", "components": [{"Everything": {"prefab": "Broken"}}]})",
     Kind::UnknownComponent,
     R"(test.json: A: Everything.prefab: )" HR_FIXTURES_DIR
     R"(/content/templates/Broken.json: Broken/Inner: Nope: unknown component type "Nope")"},
    {"resources in a cycle",
     R"({"name": "A", "components": [{"Everything": {"prefab": "LoopA"}}]})", Kind::ReferenceCycle,
     R"("LoopA" loads itself: LoopA -> LoopB -> LoopA)"},
    {"enabled not a bool", R"({"name": "A", "components": [{"Door": {"enabled": 0}}]})",
     Kind::BadValue, "A: Door.enabled: expected true or false, got 0"},
    {"component not a type", R"({"name": "A", "components": [{"Door": {}, "Extra": {}}]})",
     Kind::BadFormat, R"(A: components[0]: a component is "Type" or {"Type": {fields}})"},
    {"component fields not an object", R"({"name": "A", "components": [{"Door": 3}]})",
     Kind::BadValue, "A: Door: expected an object of fields, got 3"},
    {"components not a list", R"({"name": "A", "components": {"Door": {}}})", Kind::BadFormat,
     "A: components: expected an array of components"},
    {"children not a list", R"({"name": "A", "children": {}})", Kind::BadFormat,
     "A: children: expected an array of objects"},
    {"child not an object", R"({"name": "A", "children": [{}, "B"]})", Kind::BadFormat,
     R"(test.json: A: children[1]: expected an object, got "B")"},
    {"name not a string", R"({"name": 5})", Kind::BadValue,
     "test.json: name: expected a string, got 5"},
    {"file not an object", "3", Kind::BadFormat,
     "test.json: a template is an object or an array of objects"},
    {"scene root not an object", R"([{}, 3])", Kind::BadFormat,
     "test.json: [1]: expected an object, got 3"},
    {"bad JSON", "{\"name\": \"A\",\n \"tag\" }", Kind::BadJson,
     "test.json: bad JSON at line 2, column"},
    // Names may hold any character; the message stays on one line.
    {"newline in an unknown key", R"({"name": "A", "pos\nition": [0, 0, 0]})", Kind::UnknownField,
     R"(test.json: A: pos\nition: unknown key "pos\nition")"},
    {"control characters in an object name",
     R"({"name": "A\r\u0001", "children": [{"name": "B", "layer": "P\tl"}]})", Kind::UnknownLayer,
     R"(test.json: A\r\x01/B: layer: unknown layer "P\tl")"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, TemplateErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "enum number past int64" becomes enum_number_past_int64.
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(TemplateParserTest, TheLoaderNamesTheFileInErrors) {
    try {
        // Loaded by name through the library, not from text, so the file in the error is the
        // resource's full path.
        library.load<Template>("Broken");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), HR_FIXTURES_DIR "/content/templates/Broken.json");
        EXPECT_EQ(e.objectPath(), "Broken/Inner");
        // For an unknown component the field part holds the name that could not be found. These
        // parts can be read separately, without taking the message apart.
        EXPECT_EQ(e.field(), "Nope");
    }
}

TEST(ComponentRegistryTest, RegistrationMistakesAreProgrammingErrors) {
    ComponentRegistry registry;
    registry.add<Door>("Door");
    // The mapping is one to one: a type may not have two names, and the next line shows that a
    // name may not serve two types.
    EXPECT_THROW(registry.add<Door>("Door2"), std::logic_error);
    EXPECT_THROW(registry.add<SlidingDoor>("Door"), std::logic_error);
    // Two fields of one component may not share a name, even when both refer to the same member.
    EXPECT_THROW(registry.add<Ticker>("Ticker",
                                      [](FieldTable<Ticker>& f) {
                                          f.field("updates", &Ticker::updates);
                                          f.field("updates", &Ticker::updates);
                                      }),
                 std::logic_error);
    // "enabled" is reserved, because it is accepted on components that never declare it: a Door
    // takes the key although its own fields are speed and next.
    EXPECT_THROW(
        registry.add<Recorder>(
            "Recorder", [](FieldTable<Recorder>& f) { f.field("enabled", &Recorder::speed); }),
        std::logic_error);
    // Enum names must be unique too, since a repeated name would leave two values to choose from
    // when reading.
    EXPECT_THROW(registry.addEnum<Mode>("Mode", {{"A", Mode::Idle}, {"A", Mode::Dead}}),
                 std::logic_error);
    // The refused calls above must leave the first registration as it was, reachable both by name
    // and by type.
    EXPECT_EQ(registry.find("Door")->type(), std::type_index(typeid(Door)));
    EXPECT_EQ(registry.find<Door>()->name(), "Door");
    // Ticker's table threw halfway through, and the type must not remain registered with only some
    // of its fields.
    EXPECT_EQ(registry.find("Ticker"), nullptr);
}

TEST(ComponentRegistryTest, ReadingAStructOrEnumWithoutTableIsAProgrammingError) {
    ComponentRegistry registry;  // Everything's records and enum left out
    // Registering succeeds although the field types have no tables yet; the gap shows only when a
    // file uses one of those fields.
    registry.add<Everything>("Everything", [](FieldTable<Everything>& f) {
        f.field("offer", &Everything::offer);
        f.field("mode", &Everything::mode);
    });
    LayerTable layers;
    // The JSON itself is well formed and names a real field, so the fault lies in the program's
    // setup and is reported as std::logic_error.
    EXPECT_THROW(parseTemplate(R"({"components": [{"Everything": {"offer": {}}}]})", "t.json",
                               registry, layers),
                 std::logic_error);
    EXPECT_THROW(parseTemplate(R"({"components": [{"Everything": {"mode": "Idle"}}]})", "t.json",
                               registry, layers),
                 std::logic_error);
}

TEST(ComponentTypeTest, KnowsWhichClassesItDerivesFrom) {
    // Built without any registry. A type counts as itself and as each of its bases, but the
    // relation does not run downwards: a Door is not a SlidingDoor.
    const ComponentType sliding = ComponentType::of<SlidingDoor>("SlidingDoor");
    EXPECT_TRUE(sliding.isA<SlidingDoor>());
    EXPECT_TRUE(sliding.isA<Door>());
    EXPECT_TRUE(sliding.isA<Component>());
    EXPECT_FALSE(sliding.isA<Recorder>());
    EXPECT_FALSE(ComponentType::of<Door>("Door").isA<SlidingDoor>());
    // The mask carried by the runtime description must equal the one worked out from the class, or
    // the two would disagree about which frame hooks the component has.
    EXPECT_EQ(ComponentType::of<Ticker>("Ticker").frameHookMask(), frameHookMaskOf<Ticker>());
}

}  // namespace
}  // namespace engine::testing
