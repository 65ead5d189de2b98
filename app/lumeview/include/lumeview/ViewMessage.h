#pragma once

#include <QEvent>

namespace lumeview {

// The private messages the control panel and the frame post to the view, as
// Qt event types (all above QEvent::User).
enum ViewMessageId : int {
    kMsgCropLeft = 0x607,
    kMsgCropRight = 0x608,
    kMsgCropTop = 0x609,
    kMsgCropBottom = 0x60A,
    kMsgSizeHorizontal = 0x60B,
    kMsgSizeVertical = 0x60C,
    kMsgAddText = 0x60D,
    kMsgFont = 0x60E,
    kMsgBackGroundColor = 0x60F,
    kMsgOptimize = 0x610,
    kMsgSaveAs = 0x611,
    kMsgSendMyImage = 0x612,
    kMsgCrop = 0x613,
    kMsgTextSettings = 0x614,
    kMsgTextOk = 0x618,
    kMsgTextCancel = 0x619,
    kMsgImeComposition = 0x61A,
    kMsgAspectChanged = 0x61D,
    kMsgCropLeftEmpty = 0x61E,
    kMsgCropTopEmpty = 0x61F,
    kMsgCropRightEmpty = 0x620,
    kMsgCropBottomEmpty = 0x621,
};

// One posted message with its two parameters.
class ViewMessage : public QEvent {
public:
    explicit ViewMessage(int id, long wParam = 0, long lParam = 0)
        : QEvent(QEvent::Type(id)), m_wParam(wParam), m_lParam(lParam) {}
    int Id() const { return int(type()); }
    long m_wParam;
    long m_lParam;
};

}  // namespace lumeview
