#pragma once
// Texts agreed with the connector plug-ins. The plug-in sends the handshake word when it accepts
// a connection and the goodbye word when it goes away; "ping" keeps the link alive and is
// answered with "pong"; "err" reports a failure on the plug-in's side. Recognised texts are
// compared whole, case included, and never handed to the front end.

#include <string_view>

namespace wf {

inline constexpr std::string_view kHandshakeWord = "wrenfold-hello";
inline constexpr std::string_view kGoodbyeWord = "wrenfold-goodbye";
inline constexpr std::string_view kPingWord = "ping";
inline constexpr std::string_view kPongWord = "pong";
inline constexpr std::string_view kErrorWord = "err";

}  // namespace wf
