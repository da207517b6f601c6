#pragma once
// Parses JSON that comes from outside (scene, template and scenario files). nlohmann's own parser
// walks without recursion, but everything after it (copies, dumps, the scene reader) recurses,
// so nesting deeper than limits::kMaxDepth is refused while parsing, before any value exists.
// Every failure is one line: a number beyond every type or too deep a nesting names the JSON
// pointer of the value, broken syntax the line and column.
#include <string>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace sk {

class JsonInput {
public:
    // The document in `text`; throws SceneError "<file>:/pointer: reason" or
    // "<file>:line:col: malformed JSON: reason".
    static Json parse(std::string_view text, const std::string& file);
};

}  // namespace sk
