/*
 * Writes both value types with the same dump arguments; the indent of -1 keeps the text on one
 * line.
 */
#include "json/json.h"

namespace wf {

std::string to_compact_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_compact_text(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace wf
