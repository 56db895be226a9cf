/*
 * Turns the command's JSON arguments into a StartDragArgs, reading item, image, options and
 * channel in that order and stopping at the first that fails. The item and image readers choose a
 * form by peeking at the next token, then consume the value with the cursor. Their inner errors
 * are replaced by one untagged-enum text, while errors in the options and the channel keep their
 * own detail.
 */
#include "drag/plugin/drag_args.h"

namespace wf::drag {
namespace {

using json::RecordCursor;
using json::TokenKind;

Error untagged(std::string_view name) {
    return make_error("data did not match any variant of untagged enum " + std::string(name));
}

Result<DragItem> read_item(RecordCursor& cursor) {
    if (cursor.peek().kind == TokenKind::BeginArray) {
        // One element that is not a string fails the whole list; no shorter list is returned.
        auto paths = json::read_list<std::string>(
            cursor, [](RecordCursor& element) { return element.read_string(); });
        if (paths) return DragItem(std::move(paths).value());
        return untagged("DragItem");
    }
    if (cursor.peek().kind == TokenKind::BeginObject) {
        // The data item's content is not used; both fields must be there.
        const json::FieldSpec fields[] = {
            {"data",
             {"data"},
             [](RecordCursor& c) {
                 // Consumes the value whatever its type, so the cursor stands at what follows it.
                 c.skip_value();
                 return Status{};
             }},
            {"types",
             {"types"},
             [](RecordCursor& c) {
                 c.skip_value();
                 return Status{};
             }},
        };
        if (json::read_record(cursor, "struct DataItem", fields)) return DragItem(DataItem{});
        return untagged("DragItem");
    }
    // Neither form fits, but the value is still consumed before the error is returned.
    cursor.skip_value();
    return untagged("DragItem");
}

Result<DragImage> read_image(RecordCursor& cursor) {
    if (cursor.peek().kind == TokenKind::String) {
        auto path = cursor.read_string();
        if (path) return DragImage(ImagePath{std::move(path).value()});
    } else if (cursor.peek().kind == TokenKind::BeginArray) {
        auto bytes = json::read_list<uint8_t>(cursor, [](RecordCursor& c) { return c.read_u8(); });
        if (bytes) return DragImage(ImageBytes{std::move(bytes).value()});
    } else {
        cursor.skip_value();
    }
    // Shared by a failed string, a failed list and a value of another type.
    return untagged("Image");
}

// Null options, a missing mode and a null mode all end as Copy: the first returns at once, the
// other two leave mode_text empty for parse_drag_mode().
Result<DragMode> read_options(RecordCursor& cursor) {
    if (cursor.peek().kind == TokenKind::Null) {
        cursor.next();
        return DragMode::Copy;
    }
    std::optional<std::string> mode_text;
    const json::FieldSpec fields[] = {
        {"mode",
         {"mode"},
         [&](RecordCursor& c) -> Status {
             if (c.peek().kind == TokenKind::Null) {
                 c.next();
                 return {};
             }
             auto text = WF_TRY(c.read_string());
             // Only stored here; whether the text names a known mode is decided after the record
             // has been read.
             mode_text = std::move(text);
             return {};
         },
         json::FieldSpec::WhenMissing::UseDefault},
    };
    // Must run before the parse below, since reading the record is what fills mode_text:
    // {"mode":"move"} leaves "move" there and gives Move.
    WF_TRY(json::read_record(cursor, "struct Options", fields));
    return parse_drag_mode(mode_text);
}

}  // namespace

Result<StartDragArgs> read_start_drag_args(const std::string& command, const ArgsPayload& payload) {
    const CommandArgs args(command, payload);
    StartDragArgs read;
    read.item = WF_TRY(args.value<DragItem>("item", read_item));
    read.image = WF_TRY(args.value<DragImage>("image", read_image));

    // A missing `options` is a copy, like a missing `mode`.
    const auto* object = std::get_if<Json>(&payload);
    // The key is looked up first, so an absent one leaves the Copy that StartDragArgs starts with.
    // A payload that is not a JSON object skips the options too.
    if (object && object->is_object() && object->contains("options")) {
        read.mode = WF_TRY(args.value<DragMode>("options", read_options));
    }

    // Read as text and then parsed, so a string of the wrong form is quoted back in the error.
    read.channel_id =
        WF_TRY(args.value<uint64_t>("onEvent", [](RecordCursor& c) -> Result<uint64_t> {
            auto text = WF_TRY(c.read_string());
            if (auto id = parse_channel_reference(text)) return *id;
            return make_error("invalid value: string \"" + text +
                              "\", expected a channel reference \"__CHANNEL__:<id>\"");
        }));
    return read;
}

}  // namespace wf::drag
