/*
 * Decides whether a string can be a content name. The checks run from the whole name through its
 * characters to its steps between slashes, and the first problem found is returned as text;
 * checkContentName turns that text into an exception.
 */
#include "engine/assets/content_name.h"

#include "engine/assets/content_error.h"

namespace engine {

std::string contentNameProblem(std::string_view name) {
    if (name.empty())
        return "a content name may not be empty";
    if (name.front() == '/')
        return "a content name may not be an absolute path";
    for (char c : name) {
        if (c == '\\')
            return "a content name uses \"/\", never a backslash";
        if (c == ':')
            return "a content name may not hold a colon";
        // Without the cast, UTF-8 bytes would be negative where char is signed and be refused as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return "a content name may not hold control characters";
    }
    std::size_t start = 0;
    // The "<=" is what catches a trailing slash: for "a/" start becomes 2, equal to the size, and
    // substr gives an empty step. With "<" the loop would end first and accept the name.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        const std::string_view step = name.substr(start, end - start);
        if (step.empty())
            return "a content name may not have an empty step (\"//\" or a trailing \"/\")";
        if (step == "." || step == "..")
            return "a content name may not have \".\" or \"..\" steps";
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return {};
}

void checkContentName(std::string_view name) {
    std::string problem = contentNameProblem(name);
    if (!problem.empty()) {
        std::string quoted = "\"" + std::string(name) + "\"";
        throw ContentError(ContentError::Kind::BadName, "", "", "",
                           "bad content name " + quoted + ": " + problem);
    }
}

}  // namespace engine
