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

// The discovery side of the simulated projectors: joins the search group
// 224.0.5.128 port 2363 on the given interfaces and answers every search
// request with one answer per projector (in the projector's answer form),
// sent to the address the request carries, port 4001.
class DiscoveryResponder {
public:
    DiscoveryResponder(std::vector<SimulatedProjector> projectors, std::vector<std::string> interfaces);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // False, with the reason in error, when the group cannot be joined.
    bool Start(std::string& error);
    void Stop();

    std::size_t SearchesHeard() const { return m_searches; }

    // The datagrams one projector answers with (none for a silent one).
    static std::vector<std::string> AnswerDatagrams(const SimulatedProjector& projector);

private:
    void Serve();
    void Answer(std::uint32_t searcher);

    std::vector<SimulatedProjector> m_projectors;
    std::vector<std::string> m_interfaces;
    lumeshot::UniqueFd m_socket;
    lumeshot::StopEvent m_stopEvent;
    std::thread m_thread;
    std::atomic<std::size_t> m_searches{0};
};

}  // namespace projsim
