#pragma once

#include <ctime>
#include <string>

// Composition of the error notice mails. Mail types (the first argument of
// the sending calls): 1 lamp time alarm, 2 filter time alarm, 3 cover error,
// 4 fan, 5 lamp, 6 temperature, 7 air flow, 8 lamp time error, 9 cooling,
// 10 filter, 11 other error, 12 disconnection.

// The notice (index into the destination flags and notice texts) of a mail
// type, or -1 for a type outside 1 to 12.
int NoticeOfMailType(int type);

// "Time : Y/M/D h:m:s\r\nProjector Name : ...\r\nModel : ...\r\nConnection :
// ...\r\nMessage : ...\r\n", numbers without leading zeros, cut to 511 bytes.
// CR and LF in the name and model become %0D and %0A, as in the log.
std::string ComposeErrorBody(const std::tm& time, const std::string& connection, const std::string& name,
                             const std::string& model, const std::string& notice);

// The older body for the mail program: no model, line feeds only, cut to 255
// bytes.
std::string ComposeOlderErrorBody(const std::tm& time, const std::string& connection, const std::string& name,
                                  const std::string& notice);
