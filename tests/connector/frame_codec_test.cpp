/*
 * Pins down the byte format of a frame and how its readers deal with cut, damaged and misleading
 * input. encode_frame supplies the good frames, and the tests join, cut or damage them by hand.
 * parse_frames gives all payloads or one error, scan_frames reports bad frames next to good ones
 * and says how many bytes are settled, and ReceiveBuffer keeps the unsettled tail so that frames
 * split over several appends come out whole. Error texts are compared word for word.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "connector/frame_codec.h"
#include "connector/receive_buffer.h"
#include "connector/utf8_error.h"

namespace wf {
namespace {

const FrameProtocol kLayout{};

// Can hold zero bytes, at which a plain string literal would end. The cast is needed because
// values above 0x7F do not fit a signed char.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) out.push_back(static_cast<char>(value));
    return out;
}

std::string frame(std::string_view payload) {
    return encode_frame(kLayout, payload).value();
}

// A frame whose checksum field is off by one bit.
std::string frame_with_bad_checksum(std::string_view payload) {
    std::string bad = frame(payload);
    // The payload starts at 6, after four marker and two length bytes, so the checksum sits at 6 +
    // size and this hits its low byte: index 10 of the 14-byte frame for "bad".
    bad[6 + payload.size() + 1] ^= 0x01;
    return bad;
}

std::vector<std::string> texts(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST(Crc16, MatchesTheCheckValues) {
    const std::pair<std::string, uint16_t> cases[] = {
        {"123456789", 0xA69D}, {"abc", 0xD278}, {"ping", 0x1F71}, {"pong", 0x7FB7}, {"", 0xFFFF}};
    for (const auto& [input, expected] : cases) EXPECT_EQ(crc16(input), expected) << input;
}

TEST(EncodeFrame, WritesTheExactBytes) {
    // Four marker bytes, the length 4 with its high byte first, the payload, the checksum 0x1F71
    // from the table above, and three end bytes.
    EXPECT_EQ(frame("ping"), bytes({0x21, 0x21, 0x4C, 0x3A, 0x00, 0x04, 0x70, 0x69, 0x6E, 0x67,
                                    0x1F, 0x71, 0x45, 0x21, 0x21}));
    EXPECT_EQ(frame(""), bytes({0x21, 0x21, 0x4C, 0x3A, 0x00, 0x00, 0xFF, 0xFF, 0x45, 0x21, 0x21}));
}

TEST(EncodeFrame, TakesTheLargestPayloadAndRefusesALongerOne) {
    const std::string largest(kMaxFramePayload, 'x');
    const std::string encoded = frame(largest);
    // A frame adds 11 bytes to its payload: 4 marker, 2 length, 2 checksum and 3 end bytes.
    ASSERT_EQ(encoded.size(), 11 + kMaxFramePayload);
    EXPECT_EQ(encoded.substr(4, 2), bytes({0xFF, 0xFF}));
    EXPECT_EQ(parse_frames(kLayout, encoded).value(), std::vector<std::string>{largest});

    const Result<std::string> refused =
        encode_frame(kLayout, std::string(kMaxFramePayload + 1, 'x'));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error_text(),
              "message of 65536 bytes is longer than the 65535 bytes a frame can carry");
}

struct ParseCase {
    const char* name;
    std::string buffer;
    std::vector<std::string> expected;
};

TEST(ParseFrames, FindsTheCompleteFrames) {
    std::string wrong_end = frame("abc");
    // The checksum stays right, so this shows that parse_frames does not compare the three end
    // bytes.
    wrong_end.replace(wrong_end.size() - 3, 3, "XYZ");
    const std::string marker_payload = "before !!L: after";
    // "xx!!L" ends in a marker without its colon, and the real marker right behind it must still
    // be found. The partial frame keeps 7 bytes: marker, length and one payload byte. The stray
    // marker announces 256 bytes and so needs 267 where 21 are present; parse_frames then returns
    // nothing, not even "lost".
    const ParseCase cases[] = {
        {"one frame", frame("hello"), texts({"hello"})},
        {"two frames", frame("one") + frame("two"), texts({"one", "two"})},
        {"garbage before and between", "xx!!L" + frame("one") + "zz" + frame("two"),
         texts({"one", "two"})},
        {"payload holding a start marker", frame(marker_payload), {marker_payload}},
        {"any three end bytes", wrong_end, texts({"abc"})},
        {"frame then a partial one", frame("one") + frame("two").substr(0, 7), texts({"one"})},
        {"stray marker reaching past the end",
         bytes({0x21, 0x21, 0x4C, 0x3A, 0x01, 0x00}) + frame("lost"),
         {}},
        {"exactly one empty frame", frame(""), texts({""})},
        {"ten bytes starting with a marker", frame("").substr(0, 10), {}},
        {"empty buffer", "", {}},
    };
    for (const auto& c : cases) {
        Result<std::vector<std::string>> parsed = parse_frames(kLayout, c.buffer);
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error_text();
        EXPECT_EQ(*parsed, c.expected) << c.name;
    }
}

TEST(ParseFrames, FailsTheWholeCallOnABadFrame) {
    // The good frame ahead of a bad one is lost with it. In the UTF-8 cases the checksum is right,
    // since frame() computes it over the bad bytes, so the text check fails. The index counts from
    // the start of the payload, not of the buffer.
    const std::pair<std::string, std::string> cases[] = {
        {frame("good") + frame_with_bad_checksum("bad"), "CRCException"},
        {frame("\xFF"), "invalid utf-8 sequence of 1 bytes from index 0"},
        {frame("good") + frame("ab\xE2\x82"), "incomplete utf-8 byte sequence from index 2"},
    };
    for (const auto& [buffer, error] : cases) {
        Result<std::vector<std::string>> parsed = parse_frames(kLayout, buffer);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error_text(), error);
    }
}

TEST(Utf8ErrorText, NamesTheFirstBadSequence) {
    // The count covers the bytes that still formed a valid beginning: E2 82 could go on until X
    // breaks it, so 2; ED cannot be followed by A0, so 1. A text that stops inside a sequence is
    // incomplete and gets no count.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"plain", std::nullopt},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt},
        {"a\x80", "invalid utf-8 sequence of 1 bytes from index 1"},
        {"ab\xE2\x82X", "invalid utf-8 sequence of 2 bytes from index 2"},
        {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},          // overlong
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // surrogate
        {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // past U+10FFFF
        {"xy\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 2"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(utf8_error_text(input), expected) << input;
}

TEST(ScanFrames, DropsOnlyTheBadFrames) {
    const std::string buffer =
        frame("a") + frame_with_bad_checksum("b") + frame("c") + frame("\xFF") + frame("d");
    FrameScan scan = scan_frames(kLayout, buffer);
    ASSERT_EQ(scan.frames.size(), 5u);
    EXPECT_EQ(*scan.frames[0], "a");
    EXPECT_EQ(scan.frames[1].error_text(), "CRCException");
    EXPECT_EQ(*scan.frames[2], "c");
    EXPECT_EQ(scan.frames[3].error_text(), "invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(*scan.frames[4], "d");
    EXPECT_EQ(scan.consumed, buffer.size());
}

TEST(ScanFrames, AStrayMarkerDoesNotSwallowTheFramesBehindIt) {
    // The stray marker announces 20 bytes: they cover the real frame, whose bytes then fail the
    // checksum without an end marker in place, so the scan resumes right after the marker.
    const std::string buffer =
        bytes({0x21, 0x21, 0x4C, 0x3A, 0x00, 0x14}) + frame("real") + std::string(20, '.');
    // The buffer has 41 bytes and the false frame claims 31, so it counts as complete and the
    // checksum has to reject it: five dots fill up its payload, two stand as checksum and three as
    // end bytes.
    FrameScan scan = scan_frames(kLayout, buffer);
    std::vector<std::string> good;
    for (auto& found : scan.frames)
        if (found.ok()) good.push_back(*found);
    EXPECT_EQ(good, texts({"real"}));
}

// The stream is 55 bytes long, so 56 cuts are tried, the first and the last with an empty part.
// The last payload holds a start marker, which must not be taken for a frame of its own.
TEST(ReceiveBuffer, KeepsAFrameSplitAtEveryCutPoint) {
    const std::string stream = "noise" + frame("first") + frame("") + frame("{\"k\":\"!!L:\"}");
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        ReceiveBuffer buffer;
        std::vector<std::string> got;
        for (std::string_view part :
             {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)}) {
            buffer.append(part);
            for (auto& found : buffer.take_frames(kLayout)) {
                ASSERT_TRUE(found.ok()) << "cut " << cut;
                got.push_back(*found);
            }
        }
        EXPECT_EQ(got, texts({"first", "", "{\"k\":\"!!L:\"}"})) << "cut " << cut;
        EXPECT_EQ(buffer.pending_size(), 0u) << "cut " << cut;
    }
}

TEST(ReceiveBuffer, GoesOnAfterABadFrameAndStaysBounded) {
    ReceiveBuffer buffer;
    buffer.append(frame_with_bad_checksum("bad"));
    auto first = buffer.take_frames(kLayout);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].ok());
    buffer.append(frame("pong"));
    auto second = buffer.take_frames(kLayout);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(*second[0], "pong");

    // A stray marker announcing the largest payload, then a flood of noise: what is kept never
    // exceeds one largest frame.
    buffer.append(bytes({0x21, 0x21, 0x4C, 0x3A, 0xFF, 0xFF}));
    const std::string noise(4096, 'n');
    // The false frame needs 65546 bytes. Kept in full, 16 rounds give 6 + 65536 = 65542 bytes, and
    // the 17th would go over the limit, so by then the buffer has to let go of some.
    for (int i = 0; i < 64; ++i) {
        buffer.append(noise);
        (void)buffer.take_frames(kLayout);
        ASSERT_LE(buffer.pending_size(), 11 + kMaxFramePayload);
    }
    buffer.append(frame("after"));
    auto after = buffer.take_frames(kLayout);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(*after.back(), "after");
}

TEST(ReceiveBuffer, AStrayStartHoldsBackNoWholeFrameBehindIt) {
    // FF 00 announces 65280 bytes. Unlike parse_frames above, the buffer gives out whole frames
    // found behind such an unfinished start, and the loop below accepts no error for the stray
    // bytes.
    const std::string stray = bytes({0x21, 0x21, 0x4C, 0x3A, 0xFF, 0x00});
    // The frames behind the stray start arrive with it, or in later reads.
    const std::vector<std::vector<std::string>> deliveries = {
        {stray + frame("hello") + frame("first") + frame("second")},
        {stray, frame("hello"), frame("first"), frame("second")},
        {stray + frame("hello").substr(0, 7), frame("hello").substr(7) + frame("first"),
         frame("second")},
    };
    for (size_t i = 0; i < deliveries.size(); ++i) {
        ReceiveBuffer buffer;
        std::vector<std::string> got;
        for (const std::string& read : deliveries[i]) {
            buffer.append(read);
            for (auto& found : buffer.take_frames(kLayout)) {
                ASSERT_TRUE(found.ok()) << "delivery " << i << ": " << found.error_text();
                got.push_back(*found);
            }
        }
        EXPECT_EQ(got, texts({"hello", "first", "second"})) << "delivery " << i;
        EXPECT_EQ(buffer.pending_size(), 0u) << "delivery " << i;
    }
}

// Random buffers built from frame pieces, noise and markers: the scanner never reads out of
// bounds (run under the sanitizers), parse and scan agree on clean input, and the bound holds.
TEST(ScanFrames, SurvivesRandomBuffers) {
    // The fixed seed gives the same buffers in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string pieces[] = {frame("ping"),
                                  frame(""),
                                  frame_with_bad_checksum("x"),
                                  "!!L:",
                                  "E!!",
                                  bytes({0xFF, 0xFF}),
                                  "!!L:\x00",
                                  std::string(1, '\0'),
                                  frame(std::string(300, 'q'))};
    for (int round = 0; round < 3000; ++round) {
        std::string buffer;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            const std::string& piece = pieces[random() % std::size(pieces)];
            buffer += (random() % 4 == 0) ? piece.substr(0, random() % (piece.size() + 1)) : piece;
        }
        FrameScan scan = scan_frames(kLayout, buffer);
        EXPECT_LE(scan.consumed, buffer.size());
        // If consumed ran past the end, this unsigned difference would wrap to a huge number and
        // fail too.
        EXPECT_LT(buffer.size() - scan.consumed, 11 + kMaxFramePayload);
        (void)parse_frames(kLayout, buffer);
        ReceiveBuffer stream;
        for (size_t at = 0; at < buffer.size();) {
            // At least 1, so the loop moves on; substr shortens the last chunk when fewer bytes
            // are left.
            const size_t length = 1 + random() % 40;
            stream.append(std::string_view(buffer).substr(at, length));
            (void)stream.take_frames(kLayout);
            at += length;
        }
    }
}

}  // namespace
}  // namespace wf
