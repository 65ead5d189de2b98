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
// rounds; -4 a data reply ended early.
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

    int SetIPAddress(const std::uint8_t address[4]);
    int GetIPAddress(int address[4]);
    int SetSubnetMask(const std::uint8_t address[4]);
    int GetSubnetMask(int address[4]);
    int SetDefaultGateway(const std::uint8_t address[4]);
    int GetDefaultGateway(int address[4]);
    int SetDNSAddress(const std::uint8_t address[4]);
    int GetDNSAddress(int address[4]);
    // "ON" or "OFF", exactly; any other text returns -1 without sending.
    int SetDHCP(const char* text);
    int GetDHCP(int* value);
    int SetProjectorName(const char* text);
    int GetProjectorName(std::string& text);
    int SetsysLocation(const char* text);
    int GetsysLocation(std::string& text);
    int SetsysContact(const char* text);
    int GetsysContact(std::string& text);
    int SetCustomizeDefault(const char* text);
    int GetCustomizeDefault(std::string& text);
    int ClearPrjNameCustomizeDef();
    int SetUserSetSSID(const char* text);
    int GetUserSetSSID(std::string& text);
    int SetWirelessConnectMode(int value);
    int GetWirelessConnectMode(int* value);
    int SetWirelessCh(int value);
    int GetWirelessCh(int* value);
    int SetCryptMode(int value);
    int GetCryptMode(int* value);
    int SetNetworkMode(int value);
    int GetNetworkMode(int* value);
    int SetWirelessSpeed(int value);
    int GetWirelessSpeed(int* value);
    int SetWEPKey(const char* text);
    int GetWEPKey(std::string& text);
    int SetWPAPathFrase(const char* text);
    int GetWPAPathFrase(std::string& text);
    int ClearSSIDCustomizeDef();
    int SetSSIDCustomizeDefault(int index, const char* text);
    int GetSSIDCustomizeDefault(int index, std::string& text);
    int SetSelectSSID(int value);
    int GetSelectSSID(int* value);
    int NetworkDevRestart();
    int NetworkDevReboot();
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
    int Set() { return 0; }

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
