#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/SimulatedProjector.h"

namespace projsim {

// The PJLink class 2 search side of the simulated projectors: listens on UDP
// port 4352 and answers every "%2SRCH" heard on one of the given interfaces
// with one "%2ACKN=MAC" per projector, sent from the projector's own address
// to port 4352 of the searcher.
class PjLinkSearchResponder {
public:
    PjLinkSearchResponder(std::vector<SimulatedProjector> projectors, std::vector<std::string> interfaces);
    ~PjLinkSearchResponder();
    PjLinkSearchResponder(const PjLinkSearchResponder&) = delete;
    PjLinkSearchResponder& operator=(const PjLinkSearchResponder&) = delete;

    // False, with the reason in error, when the port or an interface cannot be used.
    bool Start(std::string& error);
    void Stop();

    std::size_t SearchesHeard() const { return m_searches; }

private:
    void Serve();
    void Answer(std::uint32_t searcher) const;

    std::vector<SimulatedProjector> m_projectors;
    std::vector<std::string> m_interfaces;
    std::vector<unsigned> m_interfaceIndexes;
    lumeshot::UniqueFd m_socket;
    lumeshot::StopEvent m_stopEvent;
    std::thread m_thread;
    std::atomic<std::size_t> m_searches{0};
};

}  // namespace projsim
