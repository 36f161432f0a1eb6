#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/content_json.h"

namespace engine {

/// Resources by name from one content folder (the `--content` folder, `content/` by default).
/// Each resource type has a loader, set by the module that owns the type (templates, materials,
/// atlases, ...), so a new kind of resource needs no change here. A resource is loaded on first
/// use and shared afterwards; callers get it as `std::shared_ptr<const T>`.
class ContentLibrary {
  public:
    template <class T>
    using Loader =
        std::function<std::shared_ptr<const T>(ContentLibrary&, const std::string& name)>;

    explicit ContentLibrary(std::filesystem::path root);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& root() const { return root_; }

    /// How resources of type T are made from a name. Replaces an earlier loader for T and forgets
    /// the T resources cached so far. The name handed to the loader is already checked.
    template <class T>
    void setLoader(Loader<T> loader) {
        setLoaderErased(typeid(T), [loader = std::move(loader)](ContentLibrary& library,
                                                                const std::string& name) {
            return std::shared_ptr<const void>(loader(library, name));
        });
    }
    template <class T>
    bool hasLoader() const {
        return loaders_.count(typeid(T)) != 0;
    }

    /// The T named `name`, loaded on first use. Throws ContentError when the name is bad, the
    /// file is missing or wrong, or the resource loads itself through its own fields (a cycle);
    /// std::logic_error when no loader is set for T. A failed load caches nothing.
    template <class T>
    std::shared_ptr<const T> load(std::string_view name) {
        return std::static_pointer_cast<const T>(loadErased(typeid(T), name));
    }
    /// True when a T named `name` is in the cache.
    template <class T>
    bool isCached(std::string_view name) const {
        return cache_.count({std::type_index(typeid(T)), std::string(name)}) != 0;
    }

    /// `root/<name><extension>`; throws ContentError(BadName) for a bad name.
    std::filesystem::path pathOf(std::string_view name, std::string_view extension) const;
    /// The file as messages show it, e.g. "content/Level1.json".
    std::string fileLabel(std::string_view name, std::string_view extension) const;
    bool exists(std::string_view name, std::string_view extension) const;
    /// The whole file; ContentError(MissingResource) when it is absent or unreadable.
    std::string readText(std::string_view name, std::string_view extension) const;
    /// The file parsed as JSON (comments allowed); ContentError(BadJson) with line and column.
    ContentJson readJson(std::string_view name, std::string_view extension) const;

    /// Forgets every cached resource; ones still held elsewhere stay alive with their holders.
    void clearCache() { cache_.clear(); }
    std::size_t cachedCount() const { return cache_.size(); }

  private:
    using ErasedLoader =
        std::function<std::shared_ptr<const void>(ContentLibrary&, const std::string&)>;
    using Key = std::pair<std::type_index, std::string>;

    void setLoaderErased(std::type_index type, ErasedLoader loader);
    std::shared_ptr<const void> loadErased(std::type_index type, std::string_view name);

    std::filesystem::path root_;
    std::map<std::type_index, ErasedLoader> loaders_;
    std::map<Key, std::shared_ptr<const void>> cache_;
    // Loads in progress, outermost first: a load that finds its own key here is a cycle.
    std::vector<Key> loading_;
};

}  // namespace engine
