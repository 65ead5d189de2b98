#include <cstdio>

#include "FleetCommand.h"
#include "common/FixedText.h"
#include "lumecore/FleetStatus.h"
#include "lumecore/ParallelRun.h"

int RunFleetCtl(const std::vector<lumecore::ControlTarget>& targets, const CtlRequest& request, bool json) {
    std::vector<lumecore::FleetProjector> projectors(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) projectors[i].target = targets[i];
    std::vector<CtlOutcome> outcomes(targets.size());
    lumecore::RunParallel(targets.size(), lumecore::FleetStatus::kMaxParallel, [&](std::size_t index) {
        lumecore::FleetProjector& projector = projectors[index];
        if (!projector.Prepare()) {
            outcomes[index] = {CtlOutcome::kUnreachable, std::nullopt, projector.problem};
            return;
        }
        const CProjectorItem& item = projector.item;
        if (projector.target.protocol == lumecore::ControlProtocol::PjLink) {
            outcomes[index] = RunPjLinkCtlRequest(projector.PreparedTarget(), item, request);
            return;
        }
        CPjtInterface control;
        control.m_bLogging = 1;  // written only where a log folder exists
        control.CopyData(item.m_nConnectKind, item.m_nComPort, item.m_nPort, item.IPAddressText().c_str(), item.m_nAuth,
                         lumeshot::FieldText(item.m_szPassword, sizeof item.m_szPassword).c_str());
        const std::string where =
            item.IsNetwork() ? projector.address + ":" + std::to_string(item.m_nPort) : projector.address;
        outcomes[index] = RunCtlRequest(control, request, where);
    });

    int exitCode = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const CtlOutcome& outcome = outcomes[i];
        const std::string &name = targets[i].name, &address = projectors[i].Where();
        if (outcome.exitCode != 0) exitCode = 1;
        if (json) {
            std::printf("{\"name\": %s, \"address\": %s, \"ok\": %s", JsonString(name).c_str(),
                        JsonString(address).c_str(), outcome.exitCode == 0 ? "true" : "false");
            if (outcome.value) std::printf(", \"value\": %u", *outcome.value);
            if (outcome.exitCode != 0) std::printf(", \"error\": %s", JsonString(outcome.error).c_str());
            std::printf("}\n");
        } else {
            const std::string result = outcome.exitCode != 0 ? "failed: " + PrintableText(outcome.error)
                                       : outcome.value       ? std::to_string(*outcome.value)
                                                             : "ok";
            std::printf("%s\t%s\t%s\n", PrintableText(name).c_str(), address.c_str(), result.c_str());
        }
    }
    return exitCode;
}
