#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Configures a projector's network unit over its serial port. Ordinary
// items travel in the 13-byte command frame; the unit's own settings in an
// extended frame: BE EF EE, length L = N + 5 and its complement (big-endian),
// command (1 set, 2 get, 6 execute), 0, the item code (little-endian), N data
// bytes and a checksum that makes all bytes add up to 0 modulo 256.
//
// Result codes of both exchanges: 0 acknowledged or data received; 1 the
// projector refused (0x15); 240 + its error byte for an error reply (0x1C);
// -1 the port is not open; -2 writing failed; -3 no reply after the reopen
// rounds; -4 a data reply ended early; -5 a reply code the unit does not use.
class CNwkSetComCtrl {
public:
    static constexpr std::size_t kFrameBufferSize = 268;
    static constexpr std::size_t kMaxData = kFrameBufferSize - 12;

    CNwkSetComCtrl() = default;
    // A copy takes the port name and the frame, never the open port.
    CNwkSetComCtrl(const CNwkSetComCtrl& other);
    CNwkSetComCtrl& operator=(const CNwkSetComCtrl& other);
    ~CNwkSetComCtrl();

    int Open(const char* portName);  // 0 opened, 1 failed
    int Close();
    int SetPortNum(const char* portName);

    int SetNetworkSettingMode(bool on);
    int TestCmd();

    // The settings of the table, e.g. SetIPAddress / GetIPAddress.
#define NWK_ADDRESS_SETTING(setName, getName, item) \
    int setName(const std::uint8_t address[4]);     \
    int getName(int address[4]);
#define NWK_BYTE_SETTING(setName, getName, item) \
    int setName(int value);                      \
    int getName(int* value);
#define NWK_TEXT_SETTING(setName, getName, item) \
    int setName(const char* text);               \
    int getName(std::string& text);
#define NWK_EXECUTE(name, item, ...) int name();
#include "lumecore/NwkSetMembers.inc"

    // "ON" or "OFF", exactly; any other text returns -1 without sending.
    int SetDHCP(const char* text);
    int GetDHCP(int* value);
    int SetSSIDCustomizeDefault(int index, const char* text);
    int GetSSIDCustomizeDefault(int index, std::string& text);
    // 16 characters, padded with spaces; 0, or the first failing exchange's code.
    int SetSourceName(const char* name, int source);
    int GetSourceName(int source, std::string& name);
    // "XX-XX-XX-XX-XX-XX"; out is left alone when a byte cannot be read.
    int GetMACAddress(std::string& out);

    void MakeCmdString(int command, int item, const std::uint8_t* data, int length);
    // Sends the extended frame in the buffer and reads an extended reply;
    // the data of a data reply lands in out.
    int CommunicatePJT(std::vector<std::uint8_t>* out);
    // Sends the 13-byte frame in the buffer and reads a short reply; a data
    // reply's value lands in value when given.
    int CommunicatePJT13(std::uint16_t* value);
    int Set() {
        return 0;
    }

    int m_hPort = -1;
    std::uint8_t m_FrameBuffer[kFrameBufferSize] = {};
    bool m_bOpen = false;
    std::int32_t m_nFrameLength = 0;
    std::int32_t m_nSpare = 0;
    std::string m_strPortName;
    // How often a silent projector's port is reopened and the frame sent
    // again, and the pause between the 100 polls for reply bytes.
    int m_nReopenRounds = 10;
    std::chrono::milliseconds m_PollPause{10};

private:
    int Command13(int action, int type, int setting, std::uint16_t* value = nullptr, bool* isData = nullptr);
    int Transact13(std::uint16_t* value, bool* isData);
    int Query13(int type, std::uint16_t& value);
    bool WriteFrame();
    bool Reopen();
    // Reads count bytes, polling up to 100 times; the number read.
    std::size_t ReadBytes(std::uint8_t* buffer, std::size_t count);

    int SetBytes(int item, std::vector<std::uint8_t> data);
    int SetText(int item, const char* text);
    int GetData(int item, std::vector<std::uint8_t>& data, std::size_t atLeast);
    int GetAddress(int item, int address[4]);
    int GetByte(int item, int* value);
    int GetText(int item, std::string& text);
    int Execute(int item, std::vector<std::uint8_t> data);
};
