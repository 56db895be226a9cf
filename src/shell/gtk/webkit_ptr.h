/*
 * Each policy struct pairs the ref and unref calls of one WebKit type, and the aliases at the end
 * hand it to RefPtr. The static ref takes a further reference, while the call operator gives one
 * up, the shape a smart-pointer deleter has. These types are not GObjects, so g_object_ref and
 * g_object_unref cannot manage them.
 */
#pragma once
// Owners for WebKit's reference-counted boxed types, as common/glib/glib_ptr.h has for GLib's.

#include <webkit2/webkit2.h>

#include "common/glib/glib_ptr.h"

namespace wf {
namespace webkit_detail {

struct UserScriptRefs {
    static void ref(WebKitUserScript* script) { webkit_user_script_ref(script); }
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};

struct ApplicationInfoRefs {
    static void ref(WebKitApplicationInfo* info) { webkit_application_info_ref(info); }
    void operator()(WebKitApplicationInfo* info) const { webkit_application_info_unref(info); }
};

struct ScriptMessageReplyRefs {
    static void ref(WebKitScriptMessageReply* reply) { webkit_script_message_reply_ref(reply); }
    void operator()(WebKitScriptMessageReply* reply) const {
        webkit_script_message_reply_unref(reply);
    }
};

}  // namespace webkit_detail

using WebKitUserScriptPtr = RefPtr<WebKitUserScript, webkit_detail::UserScriptRefs>;
using WebKitApplicationInfoPtr = RefPtr<WebKitApplicationInfo, webkit_detail::ApplicationInfoRefs>;
using WebKitScriptMessageReplyPtr =
    RefPtr<WebKitScriptMessageReply, webkit_detail::ScriptMessageReplyRefs>;

}  // namespace wf
