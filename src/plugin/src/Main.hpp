// The add-on's composition root: the entry points the host calls (declared in ACAPinc.h), the
// re-entry command that brings a completed sign-in back to the main thread, and the sign-in
// listener's callbacks.
#ifndef CORVANTA_MAIN_HPP
#define CORVANTA_MAIN_HPP

#include <memory>
#include <string>

#include "ACAPinc.h"
#include "connection/Server.hpp"

namespace corvanta {

// The add-on as the host knows it, and the name of its per-user settings file.
constexpr GSType kDeveloperId = 0x43525654;  // 'CRVT'
constexpr GSType kLocalId = 0x4B51434E;      // 'KQCN'
constexpr const char* kReverseDnsId = "com.corvanta.connector";

constexpr short kMenuResId = 32500;
constexpr short kMenuPromptResId = 32520;
constexpr GS::Int32 kCommandVersion = 1;

// The add-on command codes KQ01 to KQ10.
constexpr GSType CommandCode (char a, char b, char c, char d)
{
    return (GSType (GS::UInt8 (a)) << 24) | (GSType (GS::UInt8 (b)) << 16) | (GSType (GS::UInt8 (c)) << 8) |
           GSType (GS::UInt8 (d));
}
constexpr GSType KQ01 = CommandCode ('K', 'Q', '0', '1');
constexpr GSType KQ02 = CommandCode ('K', 'Q', '0', '2');
constexpr GSType KQ03 = CommandCode ('K', 'Q', '0', '3');
constexpr GSType KQ04 = CommandCode ('K', 'Q', '0', '4');
constexpr GSType KQ05 = CommandCode ('K', 'Q', '0', '5');
constexpr GSType KQ06 = CommandCode ('K', 'Q', '0', '6');
constexpr GSType KQ07 = CommandCode ('K', 'Q', '0', '7');
constexpr GSType KQ08 = CommandCode ('K', 'Q', '0', '8');
constexpr GSType KQ09 = CommandCode ('K', 'Q', '0', '9');
constexpr GSType KQ10 = CommandCode ('K', 'Q', '1', '0');

// The error code Initialize answers when start-up ends on an exception.
constexpr GSErrCode kStartUpFailed = APIERR_GENERAL;

// Start-up's installation of the command handlers (KQ01 to KQ06, KQ09, KQ10; KQ07 and KQ08 have
// none); results are not looked at.
void InstallCommandHandlers ();

// The sign-in listener, made by Initialize, stopped by FreeData.
extern std::shared_ptr<velmora::riVuzode::IqVserver> authenticationCBserver;

}  // namespace corvanta

// KQ10: the add-on's own re-entry command; the host calls it from its event loop on the main
// thread after the listener handed a completed sign-in over.
GSErrCode ReloopToMain (GSHandle params, GSPtr resultData, bool silentMode);

// What start-up skipped when the identity provider could not be reached: fetches the discovery
// document again and starts the sign-in listener unless it runs. False when the document still
// cannot be fetched (the reason goes to the debug output).
bool RetrySignInStart ();

// Starts the sign-in listener again when it does not listen (its last start failed: another
// program held its port, say); true once it listens.
bool EnsureSignInListener ();
// The loopback port that the identity provider redirects the browser to and the listener binds.
unsigned int SignInLoopbackPort ();

// The listener's callbacks, on the listener's thread. A start-up failure goes to the debug output.
void ServerMessageSink (const std::string& text);
void SignInRedirectHandler (const velmora::riVuzode::IRoutedHttpRequest& request);

// Start-up's first post to the task queue: does nothing.
void EmptyStartupTask ();

#endif
