// Time to read every mail setting from a MAILSET.INI of about 10 MB (a
// comment block before the settings, as a file grown by hand or by another
// tool may have), as `lumeshot status` does at a poll: a whole ReadMailIni,
// and ReadMailIniIfChanged on an unchanged file. Run: build/bin/bench_mail_ini
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lumealert/MailSettings.h"

namespace {

class LargeMailIni {
public:
    LargeMailIni() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-mail-ini-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : "";
        {
            std::ofstream out(Path(), std::ios::binary);
            const std::string comment = "; " + std::string(98, '-') + "\r\n";
            for (int line = 0; line < 100000; ++line) out << comment;
        }
        CMailSettings settings(Path());
        settings.ReadMailIni();
        settings.m_nLampTime = 2000;
        settings.m_stMailAddr[0].m_strAddress = "ops@example.org";
        settings.WriteMailIni();
    }
    ~LargeMailIni() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path Path() const { return std::filesystem::path(m_folder) / "MAILSET.INI"; }

private:
    std::string m_folder;
};

void ReadMailIni(benchmark::State& state) {
    const LargeMailIni file;
    CMailSettings settings(file.Path());
    for (auto _ : state) {
        settings.ReadMailIni();
        benchmark::DoNotOptimize(settings.m_nLampTime);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(file.Path()));
}
BENCHMARK(ReadMailIni)->Unit(benchmark::kMillisecond);

void ReadMailIniIfChanged(benchmark::State& state) {
    const LargeMailIni file;
    CMailSettings settings(file.Path());
    settings.ReadMailIni();
    for (auto _ : state) {
        settings.ReadMailIniIfChanged();
        benchmark::DoNotOptimize(settings.m_nLampTime);
    }
}
BENCHMARK(ReadMailIniIfChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
