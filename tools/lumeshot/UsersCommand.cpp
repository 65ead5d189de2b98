/*
 * Runs `lumeshot users`. RunUsers checks the options, chooses the action and reads an unlocked
 * CUserList for list and verify. Add, passwd and remove go through Change, which validates input,
 * checks refusals on an unlocked read, and then asks for the password. Only after that does it
 * lock the work path, read the list again, repeat the refusal checks, and edit and save. Bad input
 * is thrown as UsageError, while failed operations print to stderr and return 1.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "CommandLine.h"
#include "PasswordInput.h"
#include "Subcommands.h"
#include "lumegate/UserList.h"
#include "lumegate/UserListLock.h"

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
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are not counted. So "é", stored
    // as the two bytes C3 A9, counts as one character.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// The list separates fields by commas and users by lines, and `list` prints
// tab-separated columns: none of these may appear in a stored text.
void CheckText(const std::string& text, std::size_t maxLength, const char* what) {
    // The length is checked before the characters, so a text that is too long and also has a comma
    // reports its length.
    if (CharacterCount(text) > maxLength) {
        throw UsageError(std::string(what) + " must be at most " + std::to_string(maxLength) + " characters");
    }
    for (unsigned char c : text) {
        // This rejects commas, every byte below 0x20 (tab and newline included) and DEL. Bytes
        // from 0x80 up pass, so UTF-8 letters are allowed.
        if (c == ',' || c < 0x20 || c == 0x7F)
            throw UsageError(std::string(what) + " must not contain a comma or control characters");
    }
}

std::string ReadNewPassword() {
    const auto password = ReadSecretLine("New password: ");
    // Getting no line at all and getting an empty line are reported as separate errors.
    if (!password) throw UsageError("no password on standard input");
    if (password->empty()) throw UsageError("the password must not be empty");
    if (CharacterCount(*password) > kMaxPasswordLength) {
        throw UsageError("the password must be at most " + std::to_string(kMaxPasswordLength) + " characters");
    }
    // The retype prompt appears only on a terminal, so a password piped into standard input is
    // read once.
    if (::isatty(STDIN_FILENO)) {
        const auto retyped = ReadSecretLine("Retype new password: ");
        if (!retyped || *retyped != *password) throw UsageError("the passwords differ");
    }
    return *password;
}

// The index of the user with exactly this name, if any.
std::optional<int> FindExact(const CUserList& list, const std::string& name) {
    // The comparison is exact and case-sensitive, so passwd and remove need the name as it is
    // stored.
    for (int index = 0; index < list.GetCount(); ++index) {
        if (list.GetAt(index).m_strName == name) return index;
    }
    return std::nullopt;
}

int SaveOrFail(CUserList& list) {
    if (list.Save()) return 0;
    // errno is read right after Save fails, before any other call can change it.
    std::fprintf(stderr, "lumeshot users: cannot write the user list %s (%s)\n", list.m_strWorkPath.c_str(),
                 std::strerror(errno));
    return 1;
}

int List(const CUserList& list, bool json) {
    // A negative m_nLoaded means no list was read, and listing then fails with exit code 1.
    if (list.m_nLoaded < 0) {
        std::fprintf(stderr, "lumeshot users: no user list at %s\n", list.m_strWorkPath.c_str());
        return 1;
    }
    // In JSON every element after index 0 is preceded by ", ", which keeps the array valid for any
    // count, zero included.
    if (json) std::printf("[");
    for (int index = 0; index < list.GetCount(); ++index) {
        const CUserData& user = list.GetAt(index);
        if (json) {
            std::printf("%s{\"name\": %s, \"rights\": %d, \"description\": %s}", index ? ", " : "",
                        JsonString(user.m_strName).c_str(), user.m_nRights, JsonString(user.m_strDescription).c_str());
        } else {
            // The file may have been written by anyone: its texts are not trusted with the terminal.
            std::printf("%s\t%d\t%s\n", PrintableText(user.m_strName).c_str(), user.m_nRights,
                        PrintableText(user.m_strDescription).c_str());
        }
    }
    if (json) std::printf("]\n");
    return 0;
}

// The user that add creates, without its password.
CUserData NewUser(const CommandLine& args, const std::string& name) {
    // An empty name passes CheckText, so the separate emptiness check below is needed.
    CheckText(name, kMaxNameLength, "the user name");
    if (name.empty()) throw UsageError("the user name must not be empty");
    const auto rights = args.Value("--rights");
    if (!rights) throw UsageError("add needs --rights N");
    const std::string description = args.Value("--description").value_or("");
    CheckText(description, kMaxDescriptionLength, "the description");
    // The fields are name, an empty password filled in later by Change, rights in the range 0 to
    // 15, and description.
    return {name, "", int(ParseNumber(*rights, 0, 15, "--rights")), description};
}

// Why the action cannot be done on this list (said on stderr, exit code 1), or 0.
int Refusal(const CUserList& list, const std::string& action, const std::string& name) {
    if (list.IsUnreadable()) {
        // Saving now would replace the users that could not be read.
        std::fprintf(stderr, "lumeshot users: cannot read the user list %s (%s)\n", list.m_strWorkPath.c_str(),
                     list.m_strReadError.c_str());
        return 1;
    }
    // Add asks NameExists, while the other actions need an exact match from FindExact.
    if (action == "add" && list.NameExists(name)) {
        std::fprintf(stderr, "lumeshot users: the user name %s is already in use\n", name.c_str());
        return 1;
    }
    if (action != "add" && !FindExact(list, name)) {
        std::fprintf(stderr, "lumeshot users: no user named %s\n", name.c_str());
        return 1;
    }
    return 0;
}

int Verify(const CUserList& list, const std::string& name, bool json) {
    const auto password = ReadSecretLine("Password: ");
    if (!password) throw UsageError("no password on standard input");
    // The typed password is turned into a digest before it is compared. -1 stands for any failure,
    // and both a wrong name and a wrong password get the same message.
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

// Adds, removes or sets the password of the user name and saves the list.
// The list is read and written under its lock, so that writers running at
// the same time all get through; the password is asked for before, as
// nobody else may write while someone types.
int Change(const CommandLine& args, const std::string& action, const std::string& name) {
    CUserData user;
    // A bad name, rights value or description throws here, before the list is read or a password
    // is asked for.
    if (action == "add") user = NewUser(args, name);
    // The refusals that need no password come before it is asked for.
    if (const int refused = Refusal(CUserList(), action, name)) return refused;
    // Remove needs no password; for add and passwd only the digest is kept, not the typed text.
    if (action != "remove") user.m_strPassword = CUserList::MakeDigest(ReadNewPassword());

    // The lock lives until the function returns, so it covers the reread, the edit and the save.
    const lumeshot::UserListLock lock(CUserList::LocateWorkPath());
    if (!lock.IsLocked()) {
        std::fprintf(stderr, "lumeshot users: cannot write the user list %s (%s: %s)\n",
                     CUserList::LocateWorkPath().c_str(), lock.LockPath().c_str(), lock.Error().c_str());
        return 1;
    }
    CUserList list;
    // This check runs on the list read under the lock, which catches a name added or a user
    // removed since the first check.
    if (const int refused = Refusal(list, action, name)) return refused;
    if (action == "add") {
        list.Add(user);
    } else if (action == "remove") {
        // Refusal has just confirmed the exact name on this same list, so FindExact returns an
        // index here.
        list.Remove(*FindExact(list, name));
    } else {
        const int index = *FindExact(list, name);
        // The stored entry is copied so that its rights and description stay, and only the
        // password is replaced.
        CUserData changed = list.GetAt(index);
        changed.m_strPassword = user.m_strPassword;
        list.Replace(index, changed);
    }
    return SaveOrFail(list);
}

}  // namespace

int RunUsers(const std::vector<std::string>& arguments) {
    // Options marked true take a value; --json is a plain flag.
    const CommandLine args(arguments, {{"--json"}, {"--rights", true}, {"--description", true}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    // With no positional argument the action is list.
    const std::string action = args.Positional().empty() ? "list" : args.Positional()[0];
    const bool json = args.Has("--json");
    // Stray add options are rejected before any action runs, list included.
    if (action != "add" && (args.Has("--rights") || args.Has("--description"))) {
        throw UsageError("--rights and --description belong to add");
    }
    if (action == "list") {
        // list takes no NAME, so at most the action word itself may be positional.
        args.ExpectAtMost(1);
        return List(CUserList(), json);
    }
    if (action != "add" && action != "passwd" && action != "remove" && action != "verify") {
        throw UsageError("unknown action '" + action + "' (list, add, passwd, remove or verify)");
    }
    // Positional(1, "NAME") requires the name, and ExpectAtMost(2) then rejects any further words.
    const std::string& name = args.Positional(1, "NAME");
    args.ExpectAtMost(2);
    // verify only reads, so it uses an unlocked list.
    if (action == "verify") return Verify(CUserList(), name, json);
    return Change(args, action, name);
}
