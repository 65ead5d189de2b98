#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "projsim/ProjectorSimulator.h"

namespace projsim {

// Changes running simulated projectors by one-line commands, so that a
// demo or a script can make a status poll see something happen:
//   set TARGET ITEM VALUE   ITEM: power, input, error, lamp-hours,
//                           filter-hours or an item code like 0x2003
//   fault TARGET MODE       normal, ack, refuse, error, silent, garbage
//   split TARGET AT MS      replies go out as AT bytes, a pause of MS ms, the rest
//                           (AT 0: whole)
//   cut TARGET BYTES        value replies keep only their first BYTES (0: whole)
//   unplug TARGET           the command port goes away (connections refused)
//   plug TARGET             and comes back (the PJLink port too)
//   pjlink TARGET CMD VALUE   what a PJLink query of CMD answers ("ERST 020000")
//   pjlink TARGET fault MODE  normal, err1 to err4, erra, silent, echo, long, nocr, control
//   pjlink TARGET split AT MS PJLink replies come as AT bytes, MS ms later the rest
// TARGET is the address of a projector with a command port, or "pty".
// Empty lines and lines starting with '#' do nothing.
class SimulatorControl {
public:
    explicit SimulatorControl(ProjectorSimulator& simulator) : m_simulator(simulator) {}

    // Empty when done, else what was wrong with the line.
    std::string Run(const std::string& line);

private:
    CommandItemTable* Table(const std::string& target);
    PjLinkTable* PjLinkValues(const std::string& target);
    std::string RunPjLink(const std::vector<std::string>& words);

    ProjectorSimulator& m_simulator;
    std::mutex m_mutex;
};

}  // namespace projsim
