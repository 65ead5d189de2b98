#pragma once

#include <QEvent>

// What DirectSend posts to its receiver for each work item every 500 ms and
// at the end of the run: the item's work state (a stored picture reads 7)
// and the run's store number. m_nEntry, the entry index the item was made
// from, lets a receiver tell the items apart.
class CImageSendStateEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(0x5000);

    CImageSendStateEvent(int state, int storeNumber, int entry)
        : QEvent(kType), m_nState(state), m_nStoreNumber(storeNumber), m_nEntry(entry) {}

    int m_nState;
    int m_nStoreNumber;
    int m_nEntry;
};
