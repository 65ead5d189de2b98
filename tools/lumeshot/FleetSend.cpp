#include <cstdio>

#include "FleetCommand.h"
#include "common/FixedText.h"
#include "lumecore/FleetStatus.h"

std::vector<lumepost::SendTarget> FleetSendTargets(const std::vector<lumecore::ControlTarget>& targets,
                                                   const std::string& password, bool& leftOut) {
    std::vector<lumepost::SendTarget> sendTargets;
    for (const lumecore::ControlTarget& target : targets) {
        lumecore::FleetProjector projector;
        projector.target = target;
        std::string problem;
        if (target.comIndex >= 0)
            problem = "pictures go over the network, not a serial port";
        else if (target.protocol == lumecore::ControlProtocol::PjLink)
            problem = "PJLink projectors cannot receive pictures (protocol=pjlink)";
        else if (!projector.Prepare())
            problem = projector.problem;
        if (!problem.empty()) {
            std::fprintf(stderr, "lumeshot send: %s left out: %s\n", PrintableText(target.name).c_str(),
                         problem.c_str());
            leftOut = true;
            continue;
        }
        const CProjectorItem& item = projector.item;
        const std::string ownPassword = lumeshot::FieldText(item.m_szPassword, sizeof item.m_szPassword);
        sendTargets.push_back({item.m_dwIPAddress, item.m_nAuth, target.asksPassword ? ownPassword : password, 0});
    }
    return sendTargets;
}
