/*
 * Reads files under one root folder and hands out the resources made from them, shared through a
 * cache. A load checks the name, tries the cache, then runs the loader set for the type. The
 * loader gets the library itself, so it can read files and load further resources, which makes
 * loads nest. Nothing here takes a lock, so use from several threads needs ordering from outside.
 */
#include "engine/assets/content_library.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/content_error.h"
#include "engine/assets/content_name.h"

namespace engine {

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::pathOf(std::string_view name,
                                             std::string_view extension) const {
    checkContentName(name);
    // The extension is appended as text, so a dot in the name survives: "ui.big" with ".json"
    // gives "ui.big.json", where replace_extension would drop ".big".
    std::string file(name);
    file += extension;
    return root_ / std::filesystem::path(file);
}

std::string ContentLibrary::fileLabel(std::string_view name, std::string_view extension) const {
    std::string file(name);
    file += extension;
    return (root_ / std::filesystem::path(file)).generic_string();
}

bool ContentLibrary::exists(std::string_view name, std::string_view extension) const {
    // With an error_code, a file system failure counts as "not there" instead of throwing; a bad
    // name still throws from pathOf.
    std::error_code ec;
    return std::filesystem::is_regular_file(pathOf(name, extension), ec);
}

std::string ContentLibrary::readText(std::string_view name, std::string_view extension) const {
    const std::filesystem::path path = pathOf(name, extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw ContentError(ContentError::Kind::MissingResource, fileLabel(name, extension), "", "",
                           "no such resource \"" + std::string(name) + "\"");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Inserting an empty buffer sets failbit on `text`, not on `in`, so an empty file passes this
    // test and comes back as an empty string.
    if (!in && !in.eof()) {
        throw ContentError(ContentError::Kind::MissingResource, fileLabel(name, extension), "", "",
                           "cannot read the file");
    }
    return text.str();
}

ContentJson ContentLibrary::readJson(std::string_view name, std::string_view extension) const {
    return parseContentJson(readText(name, extension), fileLabel(name, extension));
}

void ContentLibrary::setLoaderErased(std::type_index type, ErasedLoader loader) {
    loaders_[type] = std::move(loader);
    // Without this, load would go on returning what the previous loader made.
    std::erase_if(cache_, [&](const auto& entry) { return entry.first.first == type; });
}

std::shared_ptr<const void> ContentLibrary::loadErased(std::type_index type,
                                                       std::string_view name) {
    checkContentName(name);
    Key key{type, std::string(name)};
    // A resource still being loaded is not in the cache yet, so a cycle misses here and reaches
    // the check on loading_ below.
    if (auto hit = cache_.find(key); hit != cache_.end())
        return hit->second;

    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        throw std::logic_error(std::string("ContentLibrary: no loader set for resource type ") +
                               type.name() + " (asked for \"" + key.second + "\")");
    }
    // Keys compare type and name, so resources of different types may share a name and nest. If X
    // loads A, A loads B and B loads A, the search stops at A and the chain reads "A -> B -> A",
    // leaving out X, which is not part of the cycle.
    if (auto first = std::find(loading_.begin(), loading_.end(), key); first != loading_.end()) {
        std::string chain;
        for (auto k = first; k != loading_.end(); ++k)
            chain += k->second + " -> ";
        throw ContentError(ContentError::Kind::ReferenceCycle, "", "", "",
                           "\"" + key.second + "\" loads itself: " + chain + key.second);
    }

    loading_.push_back(key);
    // Pops on return and on throw alike; a key left behind by a failed load would make the next
    // try look like a cycle. Nested loads have removed their own keys by then, so the last one is
    // this load's.
    struct PopOnExit {
        std::vector<Key>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{loading_};
    // A copy: the loader may set loaders itself (a module registering its sub-kinds).
    const ErasedLoader load = loader->second;
    std::shared_ptr<const void> resource = load(*this, key.second);
    if (!resource) {
        throw std::logic_error("ContentLibrary: the loader for " + std::string(type.name()) +
                               " returned nothing for \"" + key.second + "\"");
    }
    cache_.emplace(std::move(key), resource);
    return resource;
}

}  // namespace engine
