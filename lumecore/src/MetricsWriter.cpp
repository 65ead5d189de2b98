/*
 * Renders the fleet's poll results as Prometheus text-format gauges and writes them to a file.
 * Each entry of kGauges pairs a metric name and help text with a function that yields a
 * projector's value or nothing. Format emits each gauge's HELP and TYPE lines, followed by one
 * labelled sample per projector that has a value.
 */
#include "lumecore/MetricsWriter.h"

#include <optional>

#include "common/FileReplace.h"

namespace lumecore {

namespace {

struct Gauge {
    const char* name;
    const char* help;
    // nullopt leaves out this projector's sample for the gauge.
    std::optional<double> (*value)(const FleetProjector& projector);
};

// A status value of a reachable projector, when the poll read it.
template <int index>
std::optional<double> StatusValue(const FleetProjector& projector) {
    const std::uint16_t value = projector.item.m_wStatus[index];
    // Values of unreachable projectors, and slots the poll did not read, are left out rather than
    // reported.
    if (!projector.Reachable() || value == CProjectorItem::kUnknownStatus) return std::nullopt;
    return value;
}

constexpr Gauge kGauges[] = {
    {"lumeshot_projector_reachable", "1 when the projector was reached at its last poll, else 0.",
     [](const FleetProjector& projector) -> std::optional<double> { return projector.Reachable() ? 1 : 0; }},
    {"lumeshot_projector_power", "Power status: 0 off, 1 on, 2 cooling down.", StatusValue<CProjectorItem::kPower>},
    {"lumeshot_projector_input", "Input source number.", StatusValue<CProjectorItem::kInputSource>},
    {"lumeshot_projector_error_status",
     "Error status: 0 none, 1 cover, 2 fan, 3 lamp, 4 temperature, 5 air flow, 6 lamp time, 7 cooling, 8 filter.",
     StatusValue<CProjectorItem::kErrorStatus>},
    {"lumeshot_projector_lamp_hours", "Lamp hours.", StatusValue<CProjectorItem::kLampTime>},
    {"lumeshot_projector_filter_hours", "Filter hours.", StatusValue<CProjectorItem::kFilterTime>},
    {"lumeshot_projector_last_poll_timestamp_seconds", "When the last poll of the projector ended, in Unix time.",
     [](const FleetProjector& projector) -> std::optional<double> {
         // A polledAt of 0 means the projector was never polled, so there is no sample.
         if (projector.polledAt == 0) return std::nullopt;
         return double(projector.polledAt);
     }},
};

// A label value with the escapes the format asks for.
std::string LabelValue(const std::string& text) {
    // A backslash is doubled, a double quote gets a backslash before it and a newline becomes the
    // two characters backslash and n.
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Labels(const FleetProjector& projector) {
    std::string groups;
    // Groups are joined with commas, e.g. lobby and hall give 'lobby,hall'.
    for (const std::string& group : projector.target.groups) groups += (groups.empty() ? "" : ",") + group;
    return "{name=\"" + LabelValue(projector.target.name) + "\",address=\"" + LabelValue(projector.Where()) +
           "\",groups=\"" + LabelValue(groups) + "\"}";
}

std::string Number(double value) {
    char text[32];
    // %.15g prints whole numbers without a decimal point, e.g. 1234 as '1234', and other values
    // with up to 15 significant digits.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

std::string MetricsWriter::Format(const std::vector<FleetProjector>& projectors) {
    std::string text;
    for (const Gauge& gauge : kGauges) {
        // HELP and TYPE are written for every gauge even when no projector has a value for it.
        text += std::string("# HELP ") + gauge.name + " " + gauge.help + "\n";
        text += std::string("# TYPE ") + gauge.name + " gauge\n";
        for (const FleetProjector& projector : projectors)
            if (const auto value = gauge.value(projector))
                text += gauge.name + Labels(projector) + " " + Number(*value) + "\n";
    }
    return text;
}

bool MetricsWriter::Write(const std::filesystem::path& file, const std::vector<FleetProjector>& projectors) {
    // Collectors read the file while it is rewritten; it is readable by them.
    return lumeshot::WriteFileReplacing(file, Format(projectors), 0644);
}

}  // namespace lumecore
