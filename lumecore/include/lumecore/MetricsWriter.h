#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lumecore/FleetStatus.h"

namespace lumecore {

// A fleet's polled state in the text exposition format that metrics
// collectors read (a node exporter's text-file folder, say): one gauge per
// status value with HELP and TYPE lines, one sample per projector labelled
// with its name, address and groups. A value the last poll could not read
// has no sample.
class MetricsWriter {
public:
    static std::string Format(const std::vector<FleetProjector>& projectors);
    // Replaces file whole, so a collector never reads half a file. False when
    // it could not be written.
    static bool Write(const std::filesystem::path& file, const std::vector<FleetProjector>& projectors);
};

}  // namespace lumecore
