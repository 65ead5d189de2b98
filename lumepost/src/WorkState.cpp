/*
 * Maps each work state to the text id of its status message and says which states end a transfer.
 */
#include "lumepost/WorkState.h"

namespace lumepost {

unsigned StateTextId(int state, bool greeted) {
    switch (state) {
        case kStateCreated:
            return 64;
        case kStateStarted:
            return 63;
        case kStateSending:
            return 65;
        case kStateFinished:
        case kStateShown:
            return 66;
        case kStateNoStateReply:
            return 54;
        case kStateDisconnected:
            return 55;
        case kStateIllegalRequest:
            // An illegal request that comes after the greeting is shown as a refused password.
            return greeted ? kTextPasswordRefused : 56;
        case kStateProcessing:
            return 57;
        case kStateFileSizeOver:
            return 58;
        case kStateOtherError:
            return 59;
        case kStateIllegalData:
            return 60;
        default:
            // 100 to 105 run on from 7/67.
            if (state >= kStateFileOpenFailed && state <= kStateSendFailed) return unsigned(67 + state - 100);
            return 64;
    }
}

bool IsFinalState(int state) {
    // The final states are the two stored states plus the whole numeric range from
    // kStateFileOpenFailed through kStateIllegalData.
    return state == kStateFinished || state == kStateShown ||
           (state >= kStateFileOpenFailed && state <= kStateIllegalData);
}

}  // namespace lumepost
