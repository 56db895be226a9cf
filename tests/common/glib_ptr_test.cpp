#include "common/glib/glib_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace wf {
namespace {

// Counts the references of a plain GObject that the test keeps one of its own to.
class GlibPtrTest : public testing::Test {
protected:
    GlibPtrTest() : object_(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr))) {}
    ~GlibPtrTest() override { g_object_unref(object_); }
    guint refs() const { return object_->ref_count; }

    GObject* object_;
};

TEST_F(GlibPtrTest, EachOwnerReleasesItsReferenceOnce) {
    {
        auto retained = GObjectPtr<GObject>::retain(object_);
        EXPECT_EQ(refs(), 2u);
        GObjectPtr<GObject> moved = std::move(retained);
        EXPECT_FALSE(retained);
        EXPECT_EQ(moved.get(), object_);
        EXPECT_EQ(refs(), 2u);

        auto adopted = GObjectPtr<GObject>::adopt(G_OBJECT(g_object_ref(object_)));
        EXPECT_EQ(refs(), 3u);
        adopted = std::move(moved);  // releases the adopted reference, takes the moved one
        EXPECT_EQ(refs(), 2u);
        adopted.reset();
        EXPECT_EQ(refs(), 1u);
        adopted.reset();
    }
    EXPECT_EQ(refs(), 1u);
}

TEST(GlibOwnersTest, VariantErrorAndTextOwnersFreeWhatTheyHold) {
    // Run under the sanitizers, a missed or double free of these shows as a failure.
    GVariantPtr variant = GVariantPtr::adopt(g_variant_ref_sink(g_variant_new_string("oak")));
    EXPECT_STREQ(g_variant_get_string(variant.get(), nullptr), "oak");

    GErrorPtr error;
    EXPECT_FALSE(error);
    EXPECT_STREQ(error.message(), "unknown error");
    g_set_error_literal(error.out(), G_FILE_ERROR, G_FILE_ERROR_NOENT, "no such file");
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message(), "no such file");

    GCharPtr text(g_strdup("oak"));
    ASSERT_TRUE(text);
    EXPECT_STREQ(text.get(), "oak");
    EXPECT_FALSE(GCharPtr(nullptr));
}

}  // namespace
}  // namespace wf
