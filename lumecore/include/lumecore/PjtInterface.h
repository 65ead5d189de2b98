#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "lumecore/ComCtrl.h"
#include "lumecore/LogWriter.h"
#include "lumecore/SocketCtrl.h"

// The high-level projector control interface: five primitives (set, get,
// increment, decrement, execute) with retries, and the named members built
// on them, each one command with a fixed item code. Every primitive opens
// and closes its port or socket; failures of named members are shown in a
// message box with a catalog text (category 2201).
class CPjtInterface {
public:
    enum ConnectKind { kSerial = 0, kNetwork = 1 };
    static constexpr int kReplySize = 128;

    CPjtInterface() = default;
    CPjtInterface(const CPjtInterface&) = default;
    CPjtInterface& operator=(const CPjtInterface&) = default;
    virtual ~CPjtInterface() = default;

    // Connection fields and tables.
    void CopyData(int connectKind, int comPort, int port, const char* address, int auth, const char* password);
    int CopyAspectData(int count, const int* values);
    int CopyGammaData(int count, const int* values);

    // Primitives. connection supplies the connection fields; this object's
    // transports carry the command.
    int Open(CPjtInterface* connection);
    int Close(CPjtInterface* connection);
    int Send(int action, int type, int setting, std::uint8_t* reply, CPjtInterface* connection);
    // One complete exchange: 0 when a reply came, else the transport's code.
    int Cmd(int action, int type, int setting, std::uint8_t* reply, CPjtInterface* connection);
    // How many bytes the last command's reply on this object's link for
    // connection's kind had, all pieces together (0: nothing came).
    std::size_t ReplyLength(const CPjtInterface& connection);
    int Set(int type, int setting, CPjtInterface* connection);
    int Get(int type, int setting, CPjtInterface* connection, std::uint16_t* value);
    int Inc(int type, int setting, CPjtInterface* connection);
    int Dec(int type, int setting, CPjtInterface* connection);
    int Exe(int type, int setting, CPjtInterface* connection);

    // The name of a setting value from the series' parameter list; empty when unknown.
    void GetCmdParamStr(int type, int value, std::string& out) const;
    static int ColToBlankImgCode(const char* name);
    static int IdxtoVidFmtVal(int index);
    int GetPrjStat() { return 0; }

    // The named members of the table.
#define PJT_PLAIN_SETTER(name, type, errorId) void name(int value);
#define PJT_CHECKED_SETTER(name, type, errorId) bool name(int value);
#define PJT_GETTER(name, type) bool name(std::uint16_t* value);
#define PJT_VALUE_GETTER(name, type) int name();
#define PJT_CONFIRMED_RESET(name, type, confirmId, errorId) int name();
#define PJT_CHECKED_EXECUTE(name, type, errorId) bool name();
#define PJT_STEP_PAIR(incName, decName, type, upperBound, errorId) \
    bool incName(std::uint16_t* value);                            \
    bool decName(std::uint16_t* value);
#define PJT_INDEXED_FAMILY(setName, getName, incName, decName, base, errorId) \
    bool setName(int source, int value);                                      \
    bool getName(int source, std::uint16_t* value);                           \
    bool incName(int source, std::uint16_t* value);                           \
    bool decName(int source, std::uint16_t* value);
#include "lumecore/PjtMembers.inc"

    // Named members with their own argument mapping.
    bool SetPowerOn();
    bool SetPowerOff();
    bool SetAutoPowerOn(int value);  // a negative value returns false at once
    bool SetAspect(int index);       // the aspect table's entry
    bool SetGamma(int index);        // the gamma table's entry
    bool SetBlankColor(const char* name);
    bool SetBlankColor(int code);
    bool SetPinPInput(int index);
    bool SetStartup(int index);
    int SetMyMemory(int slot);
    bool SetRgbIn1(int value);
    bool SetRgbIn2(int value);
    bool SetVideoNR(int level, int extra);
    bool SetVideoFormat(int index);
    bool SetCVideoFormat(int index);
    bool SetSVideoFormat(int index);
    bool SetPictureMode();
    bool GetVideoFormat(bool composite, std::uint16_t* value);
    bool GetRgbIn(int which, std::uint16_t* value);
    int ExecAutoAdjust();
    void ExecAutoKeyStone();
    std::uint16_t IncrementAutoPowerOff(std::uint16_t value);
    std::uint16_t DecrementAutoPowerOff(std::uint16_t value);
    bool SetSRSWOW(int source, int value);
    bool GetSRSWOW(int source, std::uint16_t* value);
    // Colour 0, 1, 2 (red, green, blue): the value read back minus 128, or
    // value when the step failed.
    int IncrementColorTempGain(int colour, int value);
    int DecrementColorTempGain(int colour, int value);
    int IncrementColorTempOffset(int colour, int value);
    int DecrementColorTempOffset(int colour, int value);
    int GetUserGammaPoint(int point);
    bool ExecUserGammaPReset(int point);

    std::int32_t m_nConnectKind = kSerial;
    std::int32_t m_nComPort = 0;
    std::int32_t m_nPort = 0;
    char m_szAddress[64] = {};
    std::int32_t m_nAuth = 0;
    char m_szPassword[64] = {};
    std::int32_t m_nAspect[8] = {};
    std::int32_t m_nGamma[8] = {};
    CComCtrl m_ComCtrl;
    CSocketCtrl m_SocketCtrl;
    std::int32_t m_bLogging = 0;
    lumecore::LogWriter m_LogWriter;
    std::string m_strSpare;
    std::int32_t m_nSeries = 1;
    // Pauses between attempts of the primitives.
    std::chrono::milliseconds m_RetryPause{100};
    std::chrono::milliseconds m_ExecutePause{1000};

private:
    // The link of this object that carries commands for connection's kind.
    lumecore::CommandTransport& Transport(const CPjtInterface& connection);
    static lumecore::Endpoint EndpointOf(const CPjtInterface& connection);
    int Step(int action, int type, int setting, CPjtInterface* connection);
    void LogCommand(int action, int type, int setting, bool ok, int value, const CPjtInterface& connection);
    void ShowError(unsigned id, unsigned category = 2201) const;
    bool Confirm(unsigned id) const;

    // The families behind the named members.
    bool CheckedSet(int type, int setting, unsigned errorId);
    bool Getter(int type, std::uint16_t* value);
    int ConfirmedReset(int type, unsigned confirmId, unsigned errorId);
    bool CheckedExecute(int type, int setting, unsigned errorId);
    bool StepAndRead(bool up, int type, std::uint16_t* value, unsigned errorId);
    bool BoundedStep(bool up, int type, int upperBound, std::uint16_t* value, unsigned errorId);
    int ColourStep(bool up, int base, int colour, int value, unsigned firstErrorId);
};
