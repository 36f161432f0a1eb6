/*
 * Runs the content library against a folder of fixture files and checks its name rules, per-type
 * loaders, cache and error reports, along with the JSON parser that reads content text. Most
 * library tests go through `load`, which checks the name, looks in the cache for that type, and
 * only then calls the loader set for the type. The loader may call back into the library, for raw
 * text or for another resource. Failures come out as `ContentError`, whose kind and message the
 * fixture keeps for the assertions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/content_error.h"
#include "engine/assets/content_json.h"
#include "engine/assets/content_library.h"
#include "engine/assets/content_name.h"

using ::testing::HasSubstr;

namespace engine::testing {
namespace {

const char* const kLibraryDir = HR_FIXTURES_DIR "/content/library";

struct Text {
    std::string text;
};

/// A loader that counts its calls and reads `<name>.txt`.
struct TextLoader {
    // A pointer, so that counts reach the fixture's `calls` even through a copy of the loader.
    int* calls;
    std::shared_ptr<const Text> operator()(ContentLibrary& library, const std::string& name) const {
        // Counted before the read, so a load that fails on its file is counted too.
        ++*calls;
        return std::make_shared<const Text>(Text{library.readText(name, ".txt")});
    }
};

TEST(ContentNameTest, AcceptsTheNamesTheGameUses) {
    // Two dots are refused only as a whole path part, so "..hidden" and "a/..b" pass. Spaces and
    // single slashes are fine.
    for (const char* name : {"GameScene", "Level1", "UI Sprite Atlas", "Textures/ui_mult2", "a.b",
                             "..hidden", "a/..b", "deep/er/name"})
        EXPECT_EQ(contentNameProblem(name), "") << name;
}

TEST(ContentNameTest, RejectsNamesThatCouldLeaveTheFolder) {
    // Each name breaks a rule: empty, absolute, a "." or ".." part, an empty part as in "a//b" or
    // "a/", a backslash, a colon or a control character.
    for (const char* name : {"", "/etc/passwd", "../secret", "a/../../b", "a/..", ".", "./a",
                             "a\\b", "..\\b", "a//b", "a/", "C:x", "a\nb"}) {
        EXPECT_NE(contentNameProblem(name), "") << name;
        // The same names must also make the throwing form fail, so the two functions cannot drift
        // apart.
        try {
            checkContentName(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.kind(), ContentError::Kind::BadName) << name;
            EXPECT_THAT(e.what(), HasSubstr("bad content name")) << name;
        }
    }
}

class ContentLibraryTest : public ::testing::Test {
  protected:
    // The body runs after all members are initialised, so the address of `calls` is good although
    // it is declared after `library`.
    ContentLibraryTest() { library.setLoader<Text>(TextLoader{&calls}); }

    // Runs the action and returns the kind of the `ContentError` it throws, leaving the text in
    // `lastMessage`. Any other exception passes through to the test framework.
    ContentError::Kind errorKind(const std::function<void()>& action) {
        try {
            action();
        } catch (const ContentError& e) {
            lastMessage = e.what();
            return e.kind();
        }
        ADD_FAILURE() << "no ContentError";
        // Only here because a value must be returned; the failure is already recorded, and no test
        // in this file expects BadFormat.
        return ContentError::Kind::BadFormat;
    }

    ContentLibrary library{kLibraryDir};
    int calls = 0;
    std::string lastMessage;
};

TEST_F(ContentLibraryTest, LoadsByNameWithSpacesAndFolders) {
    EXPECT_EQ(library.load<Text>("Level1")->text, "level one\n");
    EXPECT_EQ(library.load<Text>("UI Sprite Atlas")->text, "atlas\n");
    EXPECT_EQ(library.load<Text>("Textures/ui_mult2")->text, "mult\n");
}

TEST_F(ContentLibraryTest, SharesOneLoadedResourcePerTypeAndName) {
    auto first = library.load<Text>("Level1");
    auto again = library.load<Text>("Level1");
    // Compares the pointers, not the text: both calls must hand out the same object.
    EXPECT_EQ(first, again);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(library.isCached<Text>("Level1"));

    library.clearCache();
    // `first` still holds the old object, so its address cannot be reused and a different pointer
    // proves a fresh load.
    EXPECT_NE(library.load<Text>("Level1"), first);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first->text, "level one\n");  // the old holder keeps its copy alive
}

TEST_F(ContentLibraryTest, TypesHaveSeparateLoadersAndCaches) {
    struct Upper {
        std::string text;
    };
    library.setLoader<Upper>([](ContentLibrary& lib, const std::string& name) {
        std::string t = lib.readText(name, ".txt");
        // `std::toupper` is undefined for negative values, which a plain char may hold, hence the
        // cast to unsigned char first.
        for (char& c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return std::make_shared<const Upper>(Upper{t});
    });
    EXPECT_EQ(library.load<Upper>("Level1")->text, "LEVEL ONE\n");
    EXPECT_EQ(library.load<Text>("Level1")->text, "level one\n");
    // One entry for each type under the same name "Level1"; a cache keyed by name alone would hold
    // one.
    EXPECT_EQ(library.cachedCount(), 2u);
}

TEST_F(ContentLibraryTest, ReplacingALoaderForgetsWhatTheOldOneMade) {
    library.load<Text>("Level1");
    library.setLoader<Text>([](ContentLibrary&, const std::string&) {
        return std::make_shared<const Text>(Text{"replaced"});
    });
    // The cached text came from the old loader, so setting a new one must drop it, or the next
    // load would still return "level one".
    EXPECT_FALSE(library.isCached<Text>("Level1"));
    EXPECT_EQ(library.load<Text>("Level1")->text, "replaced");
}

TEST_F(ContentLibraryTest, MissingFileNamesTheFile) {
    EXPECT_EQ(errorKind([&] { library.load<Text>("Level9"); }),
              ContentError::Kind::MissingResource);
    // The path in the message is the folder, the name and the extension joined, which tells the
    // reader where the file was looked for.
    EXPECT_THAT(lastMessage, HasSubstr(std::string(kLibraryDir) + "/Level9.txt"));
    EXPECT_THAT(lastMessage, HasSubstr("\"Level9\""));
}

TEST_F(ContentLibraryTest, BadNamesAreRejectedBeforeTheLoaderRuns) {
    // The first name would lead back to a real file, since the folder itself is called "library";
    // it is refused for its form, not because nothing is there.
    for (const char* name : {"../library/Level1", "/Level1", "Textures\\ui_mult2"}) {
        EXPECT_EQ(errorKind([&] { library.load<Text>(name); }), ContentError::Kind::BadName)
            << name;
        // `readText` is called directly here, without a loader, so it has to check the name
        // itself.
        EXPECT_EQ(errorKind([&] { library.readText(name, ".txt"); }), ContentError::Kind::BadName)
            << name;
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(ContentLibraryTest, AFailedLoadCachesNothing) {
    bool fail = true;
    // `fail` is captured by reference, so the same loader can be made to succeed later. Setting a
    // second loader would clear the cache and hide a failed entry left in it.
    library.setLoader<Text>([&](ContentLibrary&, const std::string&) {
        if (fail)
            throw ContentError(ContentError::Kind::BadValue, "x", "", "", "broken");
        return std::make_shared<const Text>(Text{"fine"});
    });
    EXPECT_EQ(errorKind([&] { library.load<Text>("Level1"); }), ContentError::Kind::BadValue);
    EXPECT_FALSE(library.isCached<Text>("Level1"));
    fail = false;
    EXPECT_EQ(library.load<Text>("Level1")->text, "fine");
}

TEST_F(ContentLibraryTest, ATypeWithoutLoaderIsAProgrammingError) {
    struct Unknown {};
    // A `std::logic_error` and not a `ContentError`: the mistake is in the program, not in the
    // content.
    EXPECT_THROW(library.load<Unknown>("Level1"), std::logic_error);
    EXPECT_FALSE(library.hasLoader<Unknown>());
    EXPECT_TRUE(library.hasLoader<Text>());
}

TEST_F(ContentLibraryTest, AResourceThatLoadsItselfIsACycle) {
    struct Chain {
        std::shared_ptr<const Chain> next;
    };
    // A, B and C form a loop; D leads to E, whose empty link ends the chain.
    const std::map<std::string, std::string> links = {
        {"A", "B"}, {"B", "C"}, {"C", "A"}, {"D", "E"}, {"E", ""}};
    library.setLoader<Chain>([&](ContentLibrary& lib, const std::string& name) {
        const std::string& next = links.at(name);
        // Loads the next link before this one is finished, so A asks for B, B for C, and C for A
        // while A is still in progress.
        return std::make_shared<const Chain>(Chain{next.empty() ? nullptr : lib.load<Chain>(next)});
    });
    EXPECT_EQ(errorKind([&] { library.load<Chain>("A"); }), ContentError::Kind::ReferenceCycle);
    EXPECT_THAT(lastMessage, HasSubstr("A -> B -> C -> A"));
    // None of the three loaders got to its end, so nothing may be cached.
    EXPECT_EQ(library.cachedCount(), 0u);

    // A chain without a loop loads, and the stack of loads in progress is empty again.
    EXPECT_NE(library.load<Chain>("D")->next, nullptr);
    EXPECT_EQ(errorKind([&] { library.load<Chain>("B"); }), ContentError::Kind::ReferenceCycle);
    // The path starts at B; names left over from the earlier loads of A or D would show up in
    // front of it.
    EXPECT_THAT(lastMessage, HasSubstr("B -> C -> A -> B"));
}

TEST_F(ContentLibraryTest, BadJsonGivesLineAndColumn) {
    EXPECT_EQ(errorKind([&] { library.readJson("broken", ".json"); }), ContentError::Kind::BadJson);
    EXPECT_THAT(lastMessage,
                HasSubstr(std::string(kLibraryDir) + "/broken.json: bad JSON at line 3"));
}

TEST(ContentJsonTest, ParseErrorsPointAtTheLineAndColumn) {
    struct Case {
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"{\"a\": }", "line 1, column 7"},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "line 3, column 7"},
        {"[1, 2,\n\n   ]", "line 3, column 4"},
        // Numbers beyond a double were nlohmann's out_of_range, which escaped the reader.
        {"{\"speed\": 1e400}", "line 1, column 11: number 1e400 is out of range"},
        {"// big\n[\n  -1e400]", "line 3, column 3: number -1e400 is out of range"},
        {std::string(100000, '[') + std::string(100000, ']'),
         "line 1, column 513: arrays and objects nested deeper than 512"},
    };
    for (const Case& c : cases) {
        try {
            parseContentJson(c.text, "f.json");
            // Only the first 40 characters are printed, as the longest text has 200,000.
            ADD_FAILURE() << "parsed " << c.text.substr(0, 40);
        } catch (const ContentError& e) {
            EXPECT_EQ(e.kind(), ContentError::Kind::BadJson);
            EXPECT_THAT(e.what(), HasSubstr(std::string("f.json: bad JSON at ") + c.where))
                << c.text.substr(0, 40);
        }
    }
}

TEST(ContentJsonTest, AllowsCommentsAndKeepsKeyOrder) {
    const ContentJson j =
        parseContentJson("// a scene\n{\"z\": 1, /* inline */ \"a\": 2, \"m\": 3}", "f.json");
    std::string keys;
    for (const auto& item : j.items())
        keys += item.key();
    // An object that sorted its keys would give "amz" here.
    EXPECT_EQ(keys, "zam");
}

}  // namespace
}  // namespace engine::testing
