#!/usr/bin/env python3
"""Writes the manual pages and the shell completions from the programs' own
--help texts, so that they say what the programs say.

  help_pages.py man-tool LUMESHOT OUT            lumeshot.1: every subcommand's help
  help_pages.py man-program PROGRAM SUMMARY OUT  PROGRAM.1 from PROGRAM --help
  help_pages.py bash|zsh|fish LUMESHOT OUT       completion of subcommands and options
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![\w-])")
MONTH_YEAR = "December 2026"


def help_text(*command):
    # The English texts, whatever the build machine's language.
    environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    return subprocess.run(command, check=True, capture_output=True, text=True, env=environment).stdout


def subcommands(tool):
    """(name, summary) of each subcommand that `lumeshot --help` lists."""
    listed = []
    lines = help_text(tool, "--help").splitlines()
    start = lines.index("Subcommands:") + 1
    for line in lines[start:]:
        if not line.strip():
            break
        name, summary = line.split(None, 1)
        listed.append((name, summary.strip()))
    return listed


def options(text):
    found = sorted(set(OPTION.findall(text)) | {"--help", "--version"})
    return found


def roff(text):
    """Text shown as it is (no filling), with roff's special characters escaped."""
    out = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return ".nf\n" + "\n".join(out) + "\n.fi\n"


def header(name, summary, version):
    return (f'.TH {name.upper()} 1 "{MONTH_YEAR}" "Lumeshot {version}" "Lumeshot"\n'
            f".SH NAME\n{name} \\- {summary}\n")


def version_of(program):
    return help_text(program, "--version").split()[-1]


def man_tool(tool, out):
    top = help_text(tool, "--help")
    page = header("lumeshot", "command-line tool for projector fleets", version_of(tool))
    page += ".SH SYNOPSIS\n.B lumeshot\n.I SUBCOMMAND\n[\\fIoptions\\fR]\n"
    page += ".SH DESCRIPTION\n" + roff(top)
    page += ".SH SUBCOMMANDS\n"
    for name, summary in subcommands(tool):
        page += f".SS {name}\n{summary}.\n.PP\n" + roff(help_text(tool, name, "--help"))
    page += (".SH EXIT STATUS\n0 success, 1 the operation failed, 2 a usage or input error, "
             "127 the picture module cannot be loaded; the subcommands above name their own further codes.\n")
    page += ".SH SEE ALSO\n.BR Lumecast (1),\n.BR Acctwarden (1),\n.BR Mailset (1)\n"
    write(out, page)


def man_program(program, summary, out):
    name = os.path.basename(program)
    page = header(name, summary, version_of(program))
    page += f".SH SYNOPSIS\n.B {name}\n[\\fIoptions\\fR]\n"
    page += ".SH DESCRIPTION\n" + roff(help_text(program, "--help"))
    page += ".SH SEE ALSO\n.BR lumeshot (1)\n"
    write(out, page)


def completion(shell, tool, out):
    commands = [(name, summary, options(help_text(tool, name, "--help"))) for name, summary in subcommands(tool)]
    write(out, {"bash": bash, "zsh": zsh, "fish": fish}[shell](commands))


def bash(commands):
    cases = "".join(f'        {name}) words="{" ".join(opts)}" ;;\n' for name, _, opts in commands)
    names = " ".join(name for name, _, _ in commands)
    return f"""# bash completion for lumeshot; generated from its --help texts
_lumeshot() {{
    local current=${{COMP_WORDS[COMP_CWORD]}}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "{names} --help --version" -- "$current"))
        return
    fi
    local words=""
    case ${{COMP_WORDS[1]}} in
{cases}    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$words" -- "$current"))
    else
        COMPREPLY=($(compgen -f -- "$current"))
    fi
}}
complete -o filenames -F _lumeshot lumeshot
"""


def zsh(commands):
    quoted = "'\\''"  # ends the quote, an escaped apostrophe, opens it again
    described = "".join(f"    '{name}:{summary.replace(chr(39), quoted)}'\n" for name, summary, _ in commands)
    cases = "".join(f"        {name}) _arguments '*:file:_files' {' '.join(repr(o) for o in opts)} ;;\n"
                    for name, _, opts in commands)
    return f"""#compdef lumeshot
# zsh completion for lumeshot; generated from its --help texts
local -a subcommands
subcommands=(
{described})
if (( CURRENT == 2 )); then
    _describe 'subcommand' subcommands
    return
fi
case $words[2] in
{cases}esac
"""


def fish(commands):
    names = " ".join(name for name, _, _ in commands)
    lines = ["# fish completion for lumeshot; generated from its --help texts"]
    for name, summary, opts in commands:
        summary = summary.replace("'", "\\'")
        lines.append(f"complete -c lumeshot -n 'not __fish_seen_subcommand_from {names}' -a {name} -d '{summary}'")
        for option in opts:
            flag = f"-l {option[2:]}" if option.startswith("--") else f"-s {option[1:]}"
            lines.append(f"complete -c lumeshot -n '__fish_seen_subcommand_from {name}' {flag}")
    return "\n".join(lines) + "\n"


def write(out, text):
    with open(out, "w", encoding="utf-8") as file:
        file.write(text)


def main(argv):
    mode = argv[1]
    if mode == "man-tool":
        man_tool(argv[2], argv[3])
    elif mode == "man-program":
        man_program(argv[2], argv[3], argv[4])
    else:
        completion(mode, argv[2], argv[3])


if __name__ == "__main__":
    main(sys.argv)
