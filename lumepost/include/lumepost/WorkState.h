#pragma once

namespace lumepost {

// The states of one projector's work item in a send run. The numbers are part
// of the interface: callers receive them and tools print them.
enum WorkState : int {
    kStateCreated = 0,   // no worker yet
    kStateStarted = 1,   // worker started
    kStateSending = 3,   // request being sent, waiting for the reply
    kStateFinished = 6,  // picture stored and state reply taken
    kStateShown = 7,     // the scheduler has shown state 6
    kStateFileOpenFailed = 100,
    kStateFileEmpty = 101,
    kStateNoSocket = 102,
    kStateConnectFailed = 103,
    kStateGreetingFailed = 104,
    kStateSendFailed = 105,  // also: the state reply reports a failed transmission
    // No state reply in time, or the exchange passed its time limit.
    kStateNoStateReply = 106,
    kStateDisconnected = 107,
    kStateIllegalRequest = 108,
    kStateProcessing = 109,
    kStateFileSizeOver = 110,
    kStateOtherError = 111,
    kStateIllegalData = 112,
};

// Catalog ids (category 7) of the texts a send run shows.
inline constexpr unsigned kSendTextCategory = 7;
inline constexpr unsigned kTextCancelled = 73;
inline constexpr unsigned kTextCancelling = 74;
inline constexpr unsigned kTextPasswordRefused = 75;

// The category 7 text id that shows a work state. greeted: the projector
// asked for a password, so an illegal request is its refusal of the digest.
unsigned StateTextId(int state, bool greeted = false);

// True for 6, 7 and 100 to 112: the worker has nothing more to do.
bool IsFinalState(int state);

}  // namespace lumepost
