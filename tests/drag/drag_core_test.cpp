// The drag-out's portable rules: canonical path forms, error and path texts, mode and result
// decisions, the channel message and the image size limits.
#include <gtest/gtest.h>

#include <string>

#include "drag/drag_error.h"
#include "drag/drag_image_size.h"
#include "drag/drag_message.h"
#include "drag/drag_types.h"
#include "drag/printed_path.h"
#include "drag/utf16.h"
#include "drag/verbatim_path.h"

namespace wf::drag {
namespace {

// Checks the drag code's pure functions by comparing each answer with a literal, with no window or
// shell involved. The path functions work on UTF-16 while the tables are written in UTF-8, so this
// helper and the one after it convert on the way in and out. The remaining tests pin exact texts,
// numeric codes and limits that the drag flow and the plug-in pass on, so a changed string or
// number here is a change that callers can see.
std::u16string u16(std::string_view text) {
    return utf8_to_utf16(text);
}
std::string u8(std::u16string_view text) {
    return utf16_to_utf8_lossy(text);
}

TEST(CanonicalForm, DropsThePrefixOnlyWhenThePlainFormMeansTheSame) {
    // With the 7 units of the prefix and drive this makes 257 units, within both the 255-unit name
    // limit and the 260-unit path limit, so the prefix is dropped.
    const std::string name_250(250, 'b');
    struct Case {
        std::string final_path;
        std::string expected;
    } cases[] = {
        {R"(\\?\C:\Lib\models\Oak\oak.png)", R"(C:\Lib\models\Oak\oak.png)"},
        {R"(\\?\z:\)", R"(z:\)"},
        {R"(\\?\C:\Lib\Ünïcode ✓\file)", R"(C:\Lib\Ünïcode ✓\file)"},
        {R"(\\?\C:\a.b.c\.hidden)", R"(C:\a.b.c\.hidden)"},
        {R"(\\?\C:\console\COM10\LPT\NULL.txt\CONx)", R"(C:\console\COM10\LPT\NULL.txt\CONx)"},
        {R"(\\?\C:\)" + name_250, R"(C:\)" + name_250},
        // Network and volume paths keep their verbatim form.
        {R"(\\?\UNC\server\share\oak.png)", R"(\\?\UNC\server\share\oak.png)"},
        {R"(\\?\Volume{1b3b}\oak.png)", R"(\\?\Volume{1b3b}\oak.png)"},
        // Device names, in any case, with or without an extension.
        {R"(\\?\C:\Lib\CON)", R"(\\?\C:\Lib\CON)"},
        {R"(\\?\C:\Lib\con.png)", R"(\\?\C:\Lib\con.png)"},
        {R"(\\?\C:\Lib\Con.tar.gz\x)", R"(\\?\C:\Lib\Con.tar.gz\x)"},
        {R"(\\?\C:\Lib\con .txt)", R"(\\?\C:\Lib\con .txt)"},
        {R"(\\?\C:\nul\x)", R"(\\?\C:\nul\x)"},
        {R"(\\?\C:\Lib\com1)", R"(\\?\C:\Lib\com1)"},
        {R"(\\?\C:\Lib\LPT9.log)", R"(\\?\C:\Lib\LPT9.log)"},
        {R"(\\?\C:\Lib\prn)", R"(\\?\C:\Lib\prn)"},
        {R"(\\?\C:\Lib\AUX.x)", R"(\\?\C:\Lib\AUX.x)"},
        {R"(\\?\C:\Lib\COM¹)", R"(\\?\C:\Lib\COM¹)"},
        // Names the plain form trims or refuses.
        {R"(\\?\C:\Lib\trailing.)", R"(\\?\C:\Lib\trailing.)"},
        {R"(\\?\C:\Lib\trailing \x)", R"(\\?\C:\Lib\trailing \x)"},
        {R"(\\?\C:\Lib\..\x)", R"(\\?\C:\Lib\..\x)"},
        {R"(\\?\C:\Lib\a:stream)", R"(\\?\C:\Lib\a:stream)"},
        {R"(\\?\C:\Lib\a*b)", R"(\\?\C:\Lib\a*b)"},
        {R"(\\?\C:\Lib\a/b)", R"(\\?\C:\Lib\a/b)"},
        {"\\\\?\\C:\\Lib\\tab\there", "\\\\?\\C:\\Lib\\tab\there"},
        {R"(\\?\C:\Lib\\double)", R"(\\?\C:\Lib\\double)"},
        // Not a drive path of the plain form.
        {R"(\\?\C:)", R"(\\?\C:)"},
        {R"(\\?\1:\x)", R"(\\?\1:\x)"},
        {R"(C:\already\plain)", R"(C:\already\plain)"},
    };
    // A case whose two strings are equal means the path must come back untouched, not that it is
    // an error.
    for (const Case& c : cases)
        EXPECT_EQ(u8(canonical_form(u16(c.final_path))), c.expected) << c.final_path;
}

TEST(CanonicalForm, NamesLongerThan255UnitsAreRefused) {
    EXPECT_FALSE(is_name_refused_by_plain_paths(std::u16string(255, u'n')));
    EXPECT_TRUE(is_name_refused_by_plain_paths(std::u16string(256, u'n')));
    // An empty name comes from two backslashes in a row, which is why the doubled separator in the
    // table above keeps its prefix.
    EXPECT_TRUE(is_name_refused_by_plain_paths(u""));
}

TEST(CanonicalForm, The260UnitLimitCountsTheVerbatimForm) {
    const std::u16string prefix = u"\\\\?\\C:\\";  // 7 units
    // 7 + 200 + 1 + 52 = 260 units. Both names stay under 255, so the total length alone decides
    // the result.
    std::u16string at_limit = prefix + std::u16string(200, u'a') + u"\\" + std::u16string(52, u'b');
    ASSERT_EQ(at_limit.size(), 260u);
    // Dropping the first 4 units removes the verbatim prefix and leaves the drive letter first.
    EXPECT_EQ(canonical_form(at_limit), at_limit.substr(4));
    const std::u16string over = at_limit + u"c";
    // At 261 units the prefix stays, although the plain form would be just 257 units long: the
    // limit is measured before the prefix is removed.
    EXPECT_EQ(canonical_form(over), over);
    // Units, not characters: a surrogate pair counts twice.
    std::u16string with_pairs = prefix + std::u16string(200, u'a') + u"\\";
    // Each tree is one character but two units, so 26 of them add 52 and reach the same 260 as
    // above.
    for (int i = 0; i < 26; ++i) with_pairs += u"\U0001F333";
    ASSERT_EQ(with_pairs.size(), 260u);
    EXPECT_EQ(canonical_form(with_pairs), with_pairs.substr(4));
    EXPECT_EQ(canonical_form(with_pairs + u"x"), with_pairs + u"x");
}

TEST(ShellItemPath, RewritesOnlyALeadingVerbatimNetworkPrefix) {
    EXPECT_EQ(shell_item_path(R"(\\?\UNC\server\share\oak.png)"), R"(\\server\share\oak.png)");
    // The whole verbatim network prefix, trailing backslash included, is replaced by two
    // backslashes, so nothing else is left here.
    EXPECT_EQ(shell_item_path(R"(\\?\UNC\)"), R"(\\)");
    // Without its trailing backslash the prefix is incomplete and the path is left alone.
    EXPECT_EQ(shell_item_path(R"(\\?\UNC)"), R"(\\?\UNC)");
    EXPECT_EQ(shell_item_path(R"(\\?\C:\CON)"), R"(\\?\C:\CON)");
    EXPECT_EQ(shell_item_path(R"(C:\x\\?\UNC\y)"), R"(C:\x\\?\UNC\y)");
}

TEST(DragErrorText, EachKindHasItsText) {
    // The message comes first and the code follows in parentheses, as eight uppercase hex digits
    // with leading zeros.
    EXPECT_EQ(DragError::windows(hresult(0x80004005), "Unspecified error").text(),
              "Unspecified error (0x80004005)");
    // With no message the separating space goes too, so the text is the bare code.
    EXPECT_EQ(DragError::windows(hresult(0x8007000E), "").text(), "(0x8007000E)");
    EXPECT_EQ(DragError::windows(hresult(0x0004ABCD), "x").text(), "x (0x0004ABCD)");
    EXPECT_EQ(DragError::io_from_system(2, "The system cannot find the file specified.").text(),
              "The system cannot find the file specified. (os error 2)");
    EXPECT_EQ(DragError::io("stream did not contain valid UTF-8").text(),
              "stream did not contain valid UTF-8");
    EXPECT_EQ(DragError::unsupported_window_handle().text(), "unsupported window handle");
    EXPECT_EQ(DragError::failed_to_start_drag().text(), "failed to start drag");
    // The printed form puts the code first, unlike text(). It is the form found in the diagnostic
    // lines of the drag flow, while text() is what a caller receives.
    EXPECT_EQ(DragError::windows(hresult(0x80004002), "No such interface supported").printed(),
              "HRESULT 0x80004002: No such interface supported");
}

TEST(HresultFromWin32, MapsPositiveCodesIntoTheWin32Facility) {
    // The low 16 bits are kept and combined with 0x80070000, so 5 becomes 0x80070005.
    EXPECT_EQ(hresult_from_win32(5), hresult(0x80070005));
    // Bits above the low 16 are cut off: 0x12345 leaves 0x2345, which gives 0x80072345.
    EXPECT_EQ(hresult_from_win32(0x12345), hresult(0x80072345));
    // Zero stays success, and a value with the top bit set is negative as a signed number and
    // passes through unchanged, so an existing HRESULT is not wrapped twice.
    EXPECT_EQ(hresult_from_win32(0), 0);
    EXPECT_EQ(hresult_from_win32(0x80004005), hresult(0x80004005));
}

TEST(PrintedPaths, QuoteAndEscape) {
    EXPECT_EQ(quoted_path(R"(C:\Lib\oak.png)"), R"("C:\\Lib\\oak.png")");
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the f would become part of it.
    EXPECT_EQ(quoted_path("a\"b\nc\td\re\x01"
                          "f\x7f"),
              R"("a\"b\nc\td\re\u{1}f\u{7f}")");
    // The explicit length of 5 keeps the embedded null and the x after it; without it the string
    // would end at the null.
    EXPECT_EQ(quoted_path(std::string("nul\0x", 5)), R"("nul\0x")");
    EXPECT_EQ(quoted_path("Ünïcode ✓"), "\"Ünïcode ✓\"");
    EXPECT_EQ(quoted_path_list({}), "[]");
    EXPECT_EQ(quoted_path_list({R"(C:\a)", "b"}), R"(["C:\\a", "b"])");
}

TEST(DragModeParsing, CopyMoveAndRefusals) {
    EXPECT_EQ(*parse_drag_mode(std::nullopt), DragMode::Copy);
    EXPECT_EQ(*parse_drag_mode("copy"), DragMode::Copy);
    EXPECT_EQ(*parse_drag_mode("move"), DragMode::Move);
    // allowed_effect, not a cast of this number, turns a mode into the drop effect.
    EXPECT_EQ(static_cast<uint32_t>(DragMode::Move), 16u);
    // Matching is case-sensitive, and an empty string is refused instead of being treated like an
    // absent mode.
    for (const char* refused : {"Copy", "MOVE", "link", ""})
        EXPECT_EQ(parse_drag_mode(std::string(refused)).error_text(),
                  "unknown variant `" + std::string(refused) + "`, expected `copy` or `move`");
    EXPECT_EQ(allowed_effect(DragMode::Copy), kDropEffectCopy);
    EXPECT_EQ(allowed_effect(DragMode::Move), kDropEffectMove);
}

TEST(DropSourceDecisions, QueryContinueDragTables) {
    constexpr uint32_t left = 0x0001, right = 0x0002, shift = 0x0004, control = 0x0008;
    // The files column is the answer for a file drag and data the answer for a data item. Escape
    // cancels both, even with the left button still held, and both continue while that button is
    // down. They differ once it is released: with keys 0, files drop and data cancels. The right
    // button alone does not keep a drag going.
    struct Case {
        bool escape;
        uint32_t keys;
        HResult files;
        HResult data;
    } cases[] = {
        {true, left, kDragDropSCancel, kDragDropSCancel},
        {true, 0, kDragDropSCancel, kDragDropSCancel},
        {false, left | right, kSOk, kSOk},
        {false, left | shift | control, kSOk, kSOk},
        {false, right, kDragDropSDrop, kDragDropSCancel},
        {false, 0, kDragDropSDrop, kDragDropSCancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_query_continue_drag(c.escape, c.keys), c.files) << c.escape << " " << c.keys;
        EXPECT_EQ(data_query_continue_drag(c.escape, c.keys), c.data) << c.escape << " " << c.keys;
    }
    // The answer must not depend on the effect, so the loop includes zero and a value with just
    // the top bit set.
    for (uint32_t effect : {0u, 1u, 2u, 4u, 0x80000000u})
        EXPECT_EQ(give_feedback(effect), kDragDropSUseDefaultCursors);
}

TEST(DragResultMessage, OnlyAConfirmedDropIsDropped) {
    EXPECT_EQ(drag_result_from(kDragDropSDrop), DragResult::Dropped);
    EXPECT_EQ(drag_result_from(kDragDropSCancel), DragResult::Cancel);
    // A plain success code is not a confirmed drop, so it counts as a cancel.
    EXPECT_EQ(drag_result_from(kSOk), DragResult::Cancel);
    EXPECT_EQ(to_compact_text(drag_result_message(DragResult::Dropped, {812, 430})),
              R"({"result":"Dropped","cursorPos":{"x":812,"y":430}})");
    // Positions are signed: a monitor to the left of or above the primary one has negative
    // coordinates.
    EXPECT_EQ(to_compact_text(drag_result_message(DragResult::Cancel, {-1920, -5})),
              R"({"result":"Cancel","cursorPos":{"x":-1920,"y":-5}})");
}

TEST(DragImageSize, BufferMustFitIn32Bits) {
    auto layout = pixel_layout(64, 32);
    ASSERT_TRUE(layout);
    // Four bytes a pixel: 64 * 4 = 256 for a row, and 256 * 32 = 8192 for the buffer.
    EXPECT_EQ(layout->stride, 256u);
    EXPECT_EQ(layout->buffer_size, 8192u);
    // A row takes 131072 bytes, so this size is exactly one row short of 2^32.
    EXPECT_TRUE(pixel_layout(32768, 32767));    // 4 294 836 224 bytes
    EXPECT_FALSE(pixel_layout(32768, 32768));   // exactly 2^32
    EXPECT_FALSE(pixel_layout(0x40000000, 1));  // 2^32 again, through the stride
    EXPECT_FALSE(pixel_layout(0x40000001, 1));  // would wrap to 4 bytes
    EXPECT_FALSE(pixel_layout(0, 10));
    EXPECT_FALSE(pixel_layout(10, 0));
    EXPECT_FALSE(pixel_layout(1, 0x80000000u));  // taller than a bitmap can be
    EXPECT_EQ(kFallbackDragImageSize, (ImageSize{128, 128}));
}

TEST(Utf16, RoundTripsAndReplacesIllFormedText) {
    EXPECT_EQ(u8(u16("C:\\Ünïcode\\🌳.png")), "C:\\Ünïcode\\🌳.png");
    EXPECT_EQ(u16("🌳").size(), 2u);
    // A surrogate without its partner becomes U+FFFD, whose UTF-8 bytes are EF BF BD, and the text
    // after it survives.
    EXPECT_EQ(u8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(u8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
    // The literal is split because b is a hex digit and would otherwise join the \xFF escape.
    EXPECT_EQ(u16("a\xFF"
                  "b"),
              u"a\uFFFDb");
}

}  // namespace
}  // namespace wf::drag
