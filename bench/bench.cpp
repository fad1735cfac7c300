// get_myaddress against the floor (the same system calls written inline)
// and the usual alternative (getifaddrs), in network namespaces whose lists
// hold N records of which only the last qualifies.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <myaddr.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "namespaces.h"
#include "ways.h"

namespace {

using myaddr_bench::way;
using myaddr_bench::ways;

const int sizes[] = {1, 16, 64, 200};

void measure(benchmark::State &state, way w, int ns) {
  if (setns(ns, CLONE_NEWNET) != 0) {
    state.SkipWithError("setns failed");
    return;
  }
  sockaddr_in sin{};
  w.lookup(&sin);
  if (sin.sin_addr.s_addr != inet_addr("198.51.100.1") || sin.sin_port != htons(111)) {
    state.SkipWithError("wrong answer");
    return;
  }
  for (auto _ : state) {
    w.lookup(&sin);
    benchmark::DoNotOptimize(sin);
  }
}

// Prints as the console does, and keeps each way's time at each size (the
// median where there are repetitions) for the table of ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      if (run.repetitions > 1 && !median) continue;
      ns_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  void table() const {
    std::printf("\n%7s %15s %10s %12s %22s %26s\n", "records", "get_myaddress", "floor", "getifaddrs",
                "get_myaddress/floor", "getifaddrs/get_myaddress");
    for (int n : sizes) {
      double mine = at("get_myaddress", n), floor = at("floor", n), alt = at("getifaddrs", n);
      if (mine <= 0 || floor <= 0 || alt <= 0) continue;
      std::printf("%7d %12.0f ns %7.0f ns %9.0f ns %22.3f %26.2f\n", n, mine, floor, alt, mine / floor, alt / mine);
    }
  }

 private:
  double at(const char *way, int n) const {
    auto i = ns_.find(std::string(way) + "/" + std::to_string(n));
    return i == ns_.end() ? 0 : i->second;
  }
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  for (int n : sizes) {
    int ns = myaddr_bench::make_namespace(static_cast<std::size_t>(n));
    if (ns < 0) return 77;
    // Interleaved by size, so that all three ways meet the same machine.
    for (const way &w : ways)
      benchmark::RegisterBenchmark((std::string(w.name) + "/" + std::to_string(n)).c_str(), measure, w, ns)
          ->Unit(benchmark::kNanosecond)
          ->UseRealTime();
  }
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.table();
  benchmark::Shutdown();
}
