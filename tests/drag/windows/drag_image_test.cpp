// Decoding the drag image with the imaging component: conversion to premultiplied BGRA, the
// first frame only, the size record, and images that give none.
#include <gtest/gtest.h>

#include "drag/windows/drag_image.h"
#include "wine_test_support.h"

namespace wf::drag::win {
namespace {

using testing::encode_image;
using testing::TempFolder;

// The first pixel of a 32-bit bitmap, as BGRA in a 32-bit number.
uint32_t first_pixel(HBITMAP bitmap, LONG width) {
    // Room for two rows: at width 64 that is 128 numbers, or 512 bytes. The images tested with it
    // have one colour throughout, so it does not matter which row the system stores first.
    std::vector<uint32_t> row(static_cast<size_t>(width) * 2);
    GetBitmapBits(bitmap, static_cast<LONG>(row.size() * 4), row.data());
    return row[0];
}

class DragImageTest : public ::testing::Test {
protected:
    // The imaging component is reached through COM, so OLE has to be up before any decoding.
    // encode_image starts it too, but the test of unusable input never calls that.
    void SetUp() override { testing::ensure_ole(); }
};

TEST_F(DragImageTest, APngIsConvertedToPremultipliedBgraWithItsOwnSize) {
    // Half-transparent white: premultiplied, the colour channels halve.
    auto png =
        encode_image(GUID_ContainerFormatPng, GUID_WICPixelFormat32bppBGRA, 64, 32, 0x80FFFFFF);
    ASSERT_TRUE(png);
    TempFolder folder;
    const std::wstring file = folder.write(L"icondrag.png", *png);
    // The same PNG goes in once as bytes and once as a file, and both ways must pass the same
    // checks.
    for (const ::wf::drag::DragImage& image :
         {::wf::drag::DragImage{ImageBytes{*png}},
          ::wf::drag::DragImage{ImagePath{testing::to_utf8(file)}}}) {
        std::optional<DragImageBitmap> made = create_drag_image(image);
        ASSERT_TRUE(made);
        const SHDRAGIMAGE record = made->record();
        EXPECT_EQ(record.sizeDragImage.cx, 64);
        EXPECT_EQ(record.sizeDragImage.cy, 32);
        EXPECT_EQ(record.ptOffset.x, 0);
        EXPECT_EQ(record.ptOffset.y, 0);
        EXPECT_EQ(record.crColorKey, 0u);
        // The record carries the very handle that `made` holds, not a copy of the bitmap, so
        // `made` has to outlive the use of the record.
        EXPECT_EQ(record.hbmpDragImage, made->bitmap.get());
        BITMAP info{};
        ASSERT_NE(GetObjectW(made->bitmap.get(), sizeof info, &info), 0);
        EXPECT_EQ(info.bmBitsPixel, 32);
        // 64 pixels of 4 bytes make rows of 256 bytes with no padding.
        EXPECT_EQ(info.bmWidthBytes, 64 * 4);
        const uint32_t pixel = first_pixel(made->bitmap.get(), 64);
        EXPECT_EQ(pixel >> 24, 0x80u);
        // The low byte is blue: 0xFF scaled by alpha 0x80 / 0xFF is 0x80, and one step either way
        // is left for rounding.
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x80, 1);
    }
}

TEST_F(DragImageTest, A24BitImageIsConvertedToo) {
    // Wine-only expectation: its BMP encoder is always there, its JPEG one needs libjpeg.
    auto bmp = encode_image(GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 5, 3, 0x00336699);
    ASSERT_TRUE(bmp);
    std::optional<DragImageBitmap> made = create_drag_image(ImageBytes{*bmp});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size.cx, 5);
    EXPECT_EQ(made->size.cy, 3);
    // The source has no alpha, so 0x00336699 comes back opaque as 0xFF336699. Full alpha also
    // means that premultiplying leaves the three colours as they were.
    EXPECT_EQ(first_pixel(made->bitmap.get(), 5), 0xFF336699u);
}

TEST_F(DragImageTest, AnAnimatedGifGivesItsFirstFrame) {
    // Two frames go in, the second with other pixel values, and the result must still be a single
    // bitmap of 4 by 4.
    auto gif =
        encode_image(GUID_ContainerFormatGif, GUID_WICPixelFormat8bppIndexed, 4, 4, 0x00000000, 2);
    if (!gif) GTEST_SKIP() << "no GIF encoder on this system";
    std::optional<DragImageBitmap> made = create_drag_image(ImageBytes{*gif});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size.cx, 4);
    EXPECT_EQ(made->size.cy, 4);
}

TEST_F(DragImageTest, NoImageFromMissingUnreadableOrEmptyInput) {
    TempFolder folder;
    const std::wstring text = folder.write(L"notes.txt", {'h', 'e', 'l', 'l', 'o'});
    const std::string missing = testing::to_utf8(folder.path() + L"\\missing.png");
    EXPECT_FALSE(create_drag_image(ImagePath{missing}));
    EXPECT_FALSE(create_drag_image(ImagePath{testing::to_utf8(text)}));
    EXPECT_FALSE(create_drag_image(ImageBytes{}));
    // Only the GIF signature, with no header or frame after it: the format can be recognised but
    // there is nothing to decode.
    EXPECT_FALSE(create_drag_image(ImageBytes{{'G', 'I', 'F', '8', '9', 'a'}}));

    // create_drag_image gives just an empty optional on failure, so the reason is read from the
    // decoding functions beneath it. A missing file is an Io error with the system's code, while
    // empty bytes give a Windows error.
    auto missing_error = decode_image_file(missing);
    ASSERT_FALSE(missing_error);
    EXPECT_EQ(missing_error.error().kind(), DragError::Kind::Io);
    EXPECT_NE(missing_error.error().text().find("(os error 2)"), std::string::npos);
    auto bytes_error = decode_image_bytes({});
    ASSERT_FALSE(bytes_error);
    EXPECT_EQ(bytes_error.error().kind(), DragError::Kind::Windows);
}

}  // namespace
}  // namespace wf::drag::win
