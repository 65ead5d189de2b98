#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "CommandLine.h"
#include "PasswordInput.h"
#include "Subcommands.h"
#include "lumegate/UserList.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot users [list | add NAME --rights N [--description TEXT] | passwd NAME |\n"
    "                       remove NAME | verify NAME] [--json]\n"
    "Manages the users who may log in to the suite's tools. The user list is\n"
    "./Config/UserList below the current folder, or UserList in the folder that\n"
    "PJUserCfgPath2 names in Lumesuite.ini; PJUserCfgPath names the folder of its mirror.\n"
    "  list              print NAME<TAB>RIGHTS<TAB>DESCRIPTION for every user (the default)\n"
    "  add NAME          add a user; the password is read from standard input\n"
    "  passwd NAME       set a user's password, read from standard input\n"
    "  remove NAME       delete a user\n"
    "  verify NAME       read a password from standard input; print the user's rights and\n"
    "                    exit 0 when it is right, else exit 1 (the name ignores letter case)\n"
    "  --rights N        1 Man, 2 Ctrl, 4 Img, 8 FTP, added up (0 to 15)\n"
    "  --description TEXT  free text, at most 50 characters\n"
    "  --json            print JSON (list, verify)\n"
    "Names hold 1 to 20 characters, passwords 1 to 20; names and descriptions hold no comma.\n";

constexpr std::size_t kMaxNameLength = 20;
constexpr std::size_t kMaxDescriptionLength = 50;
constexpr std::size_t kMaxPasswordLength = 20;

// Characters, as the dialogs count them, not bytes.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// The list separates fields by commas and users by lines, and `list` prints
// tab-separated columns: none of these may appear in a stored text.
void CheckText(const std::string& text, std::size_t maxLength, const char* what) {
    if (CharacterCount(text) > maxLength) {
        throw UsageError(std::string(what) + " must be at most " + std::to_string(maxLength) + " characters");
    }
    for (unsigned char c : text) {
        if (c == ',' || c < 0x20 || c == 0x7F)
            throw UsageError(std::string(what) + " must not contain a comma or control characters");
    }
}

std::string ReadNewPassword() {
    const auto password = ReadSecretLine("New password: ");
    if (!password) throw UsageError("no password on standard input");
    if (password->empty()) throw UsageError("the password must not be empty");
    if (CharacterCount(*password) > kMaxPasswordLength) {
        throw UsageError("the password must be at most " + std::to_string(kMaxPasswordLength) + " characters");
    }
    if (::isatty(STDIN_FILENO)) {
        const auto retyped = ReadSecretLine("Retype new password: ");
        if (!retyped || *retyped != *password) throw UsageError("the passwords differ");
    }
    return *password;
}

// The index of the user with exactly this name, if any.
std::optional<int> FindExact(const CUserList& list, const std::string& name) {
    for (int index = 0; index < list.GetCount(); ++index) {
        if (list.GetAt(index).m_strName == name) return index;
    }
    return std::nullopt;
}

int SaveOrFail(CUserList& list) {
    if (list.Save()) return 0;
    std::fprintf(stderr, "lumeshot users: cannot write the user list %s (does its folder exist?)\n",
                 list.m_strWorkPath.c_str());
    return 1;
}

int List(const CUserList& list, bool json) {
    if (list.m_nLoaded < 0) {
        std::fprintf(stderr, "lumeshot users: no user list at %s\n", list.m_strWorkPath.c_str());
        return 1;
    }
    if (json) std::printf("[");
    for (int index = 0; index < list.GetCount(); ++index) {
        const CUserData& user = list.GetAt(index);
        if (json) {
            std::printf("%s{\"name\": %s, \"rights\": %d, \"description\": %s}", index ? ", " : "",
                        JsonString(user.m_strName).c_str(), user.m_nRights, JsonString(user.m_strDescription).c_str());
        } else {
            std::printf("%s\t%d\t%s\n", user.m_strName.c_str(), user.m_nRights, user.m_strDescription.c_str());
        }
    }
    if (json) std::printf("]\n");
    return 0;
}

int Add(CUserList& list, const CommandLine& args, const std::string& name) {
    CheckText(name, kMaxNameLength, "the user name");
    if (name.empty()) throw UsageError("the user name must not be empty");
    const auto rights = args.Value("--rights");
    if (!rights) throw UsageError("add needs --rights N");
    const std::string description = args.Value("--description").value_or("");
    CheckText(description, kMaxDescriptionLength, "the description");
    const int rightsValue = int(ParseNumber(*rights, 0, 15, "--rights"));
    if (list.NameExists(name)) {
        std::fprintf(stderr, "lumeshot users: the user name %s is already in use\n", name.c_str());
        return 1;
    }
    list.Add({name, CUserList::MakeDigest(ReadNewPassword()), rightsValue, description});
    return SaveOrFail(list);
}

int Verify(const CUserList& list, const std::string& name, bool json) {
    const auto password = ReadSecretLine("Password: ");
    if (!password) throw UsageError("no password on standard input");
    const int rights = list.Verify(name, CUserList::MakeDigest(*password));
    if (rights == -1) {
        std::fprintf(stderr, "lumeshot users: wrong user name or password\n");
        return 1;
    }
    if (json)
        std::printf("{\"name\": %s, \"rights\": %d}\n", JsonString(name).c_str(), rights);
    else
        std::printf("%d\n", rights);
    return 0;
}

}  // namespace

int RunUsers(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--json"}, {"--rights", true}, {"--description", true}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    const std::string action = args.Positional().empty() ? "list" : args.Positional()[0];
    const bool json = args.Has("--json");
    if (action != "add" && (args.Has("--rights") || args.Has("--description"))) {
        throw UsageError("--rights and --description belong to add");
    }
    if (action == "list") {
        args.ExpectAtMost(1);
        return List(CUserList(), json);
    }
    if (action != "add" && action != "passwd" && action != "remove" && action != "verify") {
        throw UsageError("unknown action '" + action + "' (list, add, passwd, remove or verify)");
    }
    const std::string& name = args.Positional(1, "NAME");
    args.ExpectAtMost(2);
    CUserList list;
    if (action == "verify") return Verify(list, name, json);
    std::error_code error;
    if (list.m_nLoaded < 0 && std::filesystem::exists(list.m_strWorkPath, error)) {
        // Saving now would replace the users that could not be read.
        std::fprintf(stderr, "lumeshot users: cannot read the user list %s\n", list.m_strWorkPath.c_str());
        return 1;
    }
    if (action == "add") return Add(list, args, name);

    const auto index = FindExact(list, name);
    if (!index) {
        std::fprintf(stderr, "lumeshot users: no user named %s\n", name.c_str());
        return 1;
    }
    if (action == "remove") {
        list.Remove(*index);
    } else {
        CUserData user = list.GetAt(*index);
        user.m_strPassword = CUserList::MakeDigest(ReadNewPassword());
        list.Replace(*index, user);
    }
    return SaveOrFail(list);
}
