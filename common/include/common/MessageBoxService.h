#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumeshot {

// Buttons, icons and answers with the Windows values the callers use.
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_BUTTON_MASK = 0xF, MB_ICON_MASK = 0xF0, MB_DEFBUTTON_MASK = 0xF00;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7;

// How library code shows a message box. Qt programs install a QMessageBox
// implementation, the command-line tool the console one, tests a recording one.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Returns the answer (IDOK, IDYES, ...).
    virtual int Show(const std::string& text, const std::string& caption, unsigned type) = 0;
};

// Prints the text on stderr and answers with the box's default button.
class ConsoleMessageBoxService : public MessageBoxService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override;
};

// Replaces the process's service; nullptr restores the console one.
void InstallMessageBoxService(std::shared_ptr<MessageBoxService> service);
int ShowMessageBox(const std::string& text, const std::string& caption = {}, unsigned type = MB_OK);

// The answers of a box type's buttons, in their order.
std::vector<int> ButtonAnswers(unsigned type);
// The default button's answer for a box type (the first button's unless
// MB_DEFBUTTON2 or 3 names another): what a user pressing Enter gets.
int DefaultAnswer(unsigned type);

}  // namespace lumeshot
