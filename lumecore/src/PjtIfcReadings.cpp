/*
 * Applies status values read elsewhere to an item, by the same rules the polling path uses. Power,
 * input, error, lamp and filter readings update the item and trigger log lines, mails and alarms
 * on change, while missing readings keep the last values. ApplyUnreachable marks the item
 * unreachable, mailing only on the first transition.
 */
#include "lumecore/PjtIfc.h"

void CPjtIfc::ApplyStatusReadings(CProjectorItem& item, const StatusReadings& readings) {
    // Captured before any update, so each check compares against the values from before these
    // readings.
    const std::uint16_t previousError = item.m_wStatus[CProjectorItem::kErrorStatus];
    const std::uint16_t previousLamp = item.m_wStatus[CProjectorItem::kLampTime];
    const std::uint16_t previousFilter = item.m_wStatus[CProjectorItem::kFilterTime];
    m_MailSettings.ReadMailIni();  // the alarm thresholds may have changed
    if (readings.power) CheckPower(item, *readings.power);
    if (readings.input) item.m_wStatus[CProjectorItem::kInputSource] = *readings.input;
    if (readings.error)
        CheckError(item, *readings.error, previousError);
    else if (previousError == CProjectorItem::kUnreachable)
        item.m_wStatus[CProjectorItem::kErrorStatus] = CProjectorItem::kUnknownStatus;  // back, status not read yet
    if (readings.lampTime) {
        item.m_wStatus[CProjectorItem::kLampTime] = *readings.lampTime;
        CheckAlarm(item, *readings.lampTime, previousLamp, m_MailSettings.m_nLampTime, kLampAlarmMail, kLampStatus,
                   item.m_byLampAlarmSent);
    }
    if (readings.filterTime) {
        item.m_wStatus[CProjectorItem::kFilterTime] = *readings.filterTime;
        CheckAlarm(item, *readings.filterTime, previousFilter, m_MailSettings.m_nFilterTime, kFilterAlarmMail,
                   kFilterStatus, item.m_byFilterAlarmSent);
    }
}

void CPjtIfc::ApplyUnreachable(CProjectorItem& item) {
    // Settings are read before MarkUnreachable may send its mail.
    m_MailSettings.ReadMailIni();
    MarkUnreachable(item, item.m_wStatus[CProjectorItem::kErrorStatus]);
}
